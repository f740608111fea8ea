#pragma once
// The frame of the content forms that dialogs put inside a title dialog.

class QDialog;
class QString;
class QWidget;

namespace DialogForm {

// Names `content`, gives it a zero-margin vertical layout "verticalLayout" and returns the
// layout's only widget, "centralWidget".
QWidget* CentralWidget(QDialog* content, const QString& formName);

}  // namespace DialogForm
