/*
 * Builds the message box on the stack and blocks in exec until it is closed.
 */
#include "CLoginMessage.h"

#include "widgets/CInformation.h"

void CLoginMessage::Show(const QString& text)
{
    CInformation box;
    box.resize(kWidth, kHeight);
    box.setModal(true);
    box.SetText(text);
    box.exec();
}
