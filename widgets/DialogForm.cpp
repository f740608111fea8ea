#include "widgets/DialogForm.h"

#include <QDialog>
#include <QVBoxLayout>

namespace DialogForm {

QWidget* CentralWidget(QDialog* content, const QString& formName)
{
    content->setObjectName(formName);
    auto* layout = new QVBoxLayout(content);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* central = new QWidget(content);
    central->setObjectName(QStringLiteral("centralWidget"));
    layout->addWidget(central);
    return central;
}

}  // namespace DialogForm
