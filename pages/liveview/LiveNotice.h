#pragma once
// A message box of the live view that is shown without waiting for it: modal, without parent,
// gone once closed.

class CInformation;
class QString;

namespace LiveNotice {

CInformation* Show(const QString& text);

}  // namespace LiveNotice
