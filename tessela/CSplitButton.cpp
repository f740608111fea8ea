/*
 * Shows an icon and a caption as one clickable cell and recolours it when it is selected. A click
 * on the icon and a press elsewhere on the cell both end in sig_clicked, so the owner needs one
 * connection. Colours and icon size come from the shared SplitLayoutManager and are read at the
 * time of the call, so a later change there shows only after another SetSelected or SetPixmap.
 */
#include "CSplitButton.h"

#include "SplitLayoutManager.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

CSplitButton::CSplitButton(QWidget* parent) : QWidget(parent)
{
    setObjectName("CSplitButton");
    resize(171, 35);
    QHBoxLayout* outer = new QHBoxLayout(this);
    outer->setObjectName("horizontalLayout");
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new QFrame(this);
    m_frame->setObjectName("frame");
    m_frame->setFrameShape(QFrame::StyledPanel);
    m_frame->setFrameShadow(QFrame::Raised);
    outer->addWidget(m_frame);
    QHBoxLayout* inner = new QHBoxLayout(m_frame);
    inner->setObjectName("horizontalLayout_2");
    inner->setSpacing(1);
    inner->setContentsMargins(15, 1, 1, 1);
    m_btnpic = new QToolButton(m_frame);
    m_btnpic->setObjectName("btnpic");
    m_btnpic->setMinimumSize(30, 30);
    m_btnpic->setStyleSheet("border-image: url();background-color:#transparent;");
    inner->addWidget(m_btnpic);
    m_label = new QLabel(m_frame);
    m_label->setObjectName("label");
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setText("TextLabel");
    inner->addWidget(m_label);
    // The tool button takes its own mouse events, so they do not reach mousePressEvent below; its
    // clicked signal is passed on instead.
    connect(m_btnpic, SIGNAL(clicked()), this, SIGNAL(sig_clicked()));
}

void CSplitButton::SetPixmap(const QPixmap& pixmap)
{
    m_btnpic->setIconSize(SplitLayoutManager::GetInstance()->iconSize);
    m_btnpic->setIcon(QIcon(pixmap));
}

void CSplitButton::SetText(const QString& text)
{
    m_label->setText(text);
}

QString CSplitButton::Text() const
{
    return m_label->text();
}

QString CSplitButton::SelectedSheet(int style)
{
    // Style 1 has its own colour; every other value takes the second.
    return QString("background-color:#") + (style == 1 ? "e90202" : "2279c3")
           + ";color:#ffffff;QToolButton{border-image: url();background-color:transparent;}";
}

QString CSplitButton::UnselectedSheet(int style)
{
    return QString("background-color:#") + (style == 1 ? "222428" : "aeb6c5") + ";color:#"
           + (style == 1 ? "ffffff" : "000000") + ";QToolButton{border-image: url();background-color:#transparent;}";
}

void CSplitButton::SetSelected(bool selected)
{
    const int style = SplitLayoutManager::GetInstance()->style;
    setStyleSheet(selected ? SelectedSheet(style) : UnselectedSheet(style));
}

void CSplitButton::mousePressEvent(QMouseEvent*)
{
    // Presses on the label or the frame arrive here, as neither handles them. This fires on the
    // press, the tool button on the release.
    emit sig_clicked();
}
