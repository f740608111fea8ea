/*
 * Fills the shared account dialog with the registration's texts; CCloudAccountDialog carries out
 * both steps.
 */
#include "CRegistered.h"

#include "app/CInitLanguage.h"

CRegistered::CRegistered(QWidget* parent)
    : CCloudAccountDialog(parent, {LANGKEY("Device.User Registered"), LANGKEY("Device.password:"),
                                   LANGKEY("Device.Regisered"), 208, 209, 293, 126})
{
}
