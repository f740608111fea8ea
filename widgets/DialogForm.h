#pragma once
// The frame of the content forms that dialogs put inside a title dialog.

#include <QStringList>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QString;
class QWidget;

namespace DialogForm {

// Names `content`, gives it a zero-margin vertical layout "verticalLayout" and returns the
// layout's only widget, "centralWidget".
QWidget* CentralWidget(QDialog* content, const QString& formName);
// A row that pushes "btnOk" and "btnCancel", each at least 75 x 23, to the right.
QHBoxLayout* OkCancelRow(QWidget* parent, QPushButton*& ok, QPushButton*& cancel);
// A hint line that keeps its room (one line at least, as wide as the widest of `texts`) while hidden,
// so showing it neither grows the dialog nor moves its buttons.
void KeepHintRoom(QWidget* hint, const QStringList& texts = {});

}  // namespace DialogForm
