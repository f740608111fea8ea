/*
 * Fills the shared account dialog with the password reset's texts; CCloudAccountDialog does the
 * rest.
 */
#include "CForget.h"

#include "app/CInitLanguage.h"

CForget::CForget(QWidget* parent)
    : CCloudAccountDialog(parent, {LANGKEY("Device.Forget Password"), LANGKEY("Device.new password:"),
                                   LANGKEY("Device.OK"), 210, 211, 304, 128})
{
}
