/*
 * Shows the given name in one centred label and keeps the kind for Kind(), without acting on it.
 */
#include "mainwindow/CPlaceholderPage.h"

#include <QLabel>
#include <QVBoxLayout>

CPlaceholderPage::CPlaceholderPage(int kind, const QString& name, QWidget* parent)
    : QWidget(parent), m_kind(kind)
{
    setObjectName("placeholderPage");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(name, this);
    label->setObjectName("labPageName");
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
