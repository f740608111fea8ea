/*
 * Sends notices and questions alike through Ask, which lets an installed responder answer and
 * otherwise runs a modal box.
 */
#include "CPlaybackPrompt.h"

#include "widgets/CInformation.h"

namespace {

CPlaybackPrompt::Responder& Current()
{
    static CPlaybackPrompt::Responder responder;
    return responder;
}

}  // namespace

void CPlaybackPrompt::Inform(QWidget* parent, const QString& text)
{
    Ask(parent, text, false);
}

bool CPlaybackPrompt::Confirm(QWidget* parent, const QString& text)
{
    return Ask(parent, text, true);
}

void CPlaybackPrompt::SetResponder(Responder responder)
{
    Current() = std::move(responder);
}

bool CPlaybackPrompt::Ask(QWidget* parent, const QString& text, bool withCancel)
{
    if (Current())
        return Current()(text, withCancel);
    CInformation box(parent);
    box.resize(325, 169);
    box.setModal(true);
    box.SetText(text);
    if (withCancel)
        box.ShowCancelButton();
    // Only the result 1, the value of QDialog::Accepted, counts as OK; any other result answers
    // false.
    return box.exec() == 1;
}
