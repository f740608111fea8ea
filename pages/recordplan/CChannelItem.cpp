/*
 * Builds the tile as a column in which the picture button takes the spare room above a row with
 * the label and the delete button. The tile never removes itself: a click is only passed on as
 * sig_delete, and the receiver tells from the public device and channel numbers which entry is
 * meant.
 */
#include "CChannelItem.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CChannelItem::CChannelItem(QWidget* parent) : QWidget(parent)
{
    // Style sheets and findChild select by these object names, so renaming one can silently lose
    // its styling.
    setObjectName(QStringLiteral("CChannelItem"));
    resize(136, 125);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* border = new QFrame(this);
    border->setObjectName(QStringLiteral("border"));
    border->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(border);
    auto* inner = new QVBoxLayout(border);
    inner->setObjectName(QStringLiteral("verticalLayout_2"));
    inner->setSpacing(6);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QPushButton(border);
    picture->setObjectName(QStringLiteral("btnpic"));
    picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    inner->addWidget(picture);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(6);
    row->setContentsMargins(10, 0, 10, 0);
    m_label = new QLabel(border);
    m_label->setObjectName(QStringLiteral("label"));
    m_delete = new QPushButton(border);
    m_delete->setObjectName(QStringLiteral("btnDelete"));
    m_delete->setFixedSize(18, 18);
    row->addWidget(m_label, 1);
    row->addWidget(m_delete);
    inner->addLayout(row);
    // Signal to signal: the checked flag of clicked is dropped.
    connect(m_delete, &QPushButton::clicked, this, &CChannelItem::sig_delete);
}

void CChannelItem::SetText(const QString& text)
{
    m_label->setText(text);
    // Keeps a long name readable when the label is too narrow for it.
    m_label->setToolTip(text);
}

QString CChannelItem::Text() const
{
    return m_label->text();
}
