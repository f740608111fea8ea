/*
 * Builds the box on the heap and lets it delete itself, so callers must not keep the pointer past
 * closing.
 */
#include "LiveNotice.h"

#include "widgets/CInformation.h"

namespace LiveNotice {

CInformation* Show(const QString& text)
{
    auto* box = new CInformation;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->SetText(text);
    box->setModal(true);
    box->show();
    return box;
}

}  // namespace LiveNotice
