/*
 * Builds the common parts of dialog contents under fixed object names, and reserves space for hint
 * lines that come and go.
 */
#include "widgets/DialogForm.h"

#include <algorithm>

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStringList>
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

QHBoxLayout* OkCancelRow(QWidget* parent, QPushButton*& ok, QPushButton*& cancel)
{
    // The row has no parent, so the caller must add it to a layout, which then owns it; the
    // buttons belong to `parent` from the start.
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    row->addStretch();
    ok = new QPushButton(parent);
    ok->setObjectName(QStringLiteral("btnOk"));
    cancel = new QPushButton(parent);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* button : {ok, cancel}) {
        button->setMinimumSize(75, 23);
        row->addWidget(button);
    }
    return row;
}

void KeepHintRoom(QWidget* hint, const QStringList& texts)
{
    // Applies the style sheet's font first; otherwise the sizes below would be measured with the
    // unstyled one.
    hint->ensurePolished();
    QSizePolicy policy = hint->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    hint->setSizePolicy(policy);
    hint->setMinimumHeight(std::max(hint->minimumHeight(), hint->fontMetrics().height()));
    // The width only grows: a minimum of 120 with texts of 100 and 140 pixels gives max(120, 104),
    // then max(120, 144) = 144.
    int width = hint->minimumWidth();
    for (const QString& text : texts)
        width = std::max(width, hint->fontMetrics().horizontalAdvance(text) + 4);
    hint->setMinimumWidth(width);
}

}  // namespace DialogForm
