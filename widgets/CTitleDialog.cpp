/*
 * Replaces the system window frame with a title bar and mouse dragging of its own. The constructor
 * stacks the bar above a frame whose layout takes the content of derived dialogs. A left press
 * stores where dialog and cursor stood, moves shift the dialog by the cursor's distance from
 * there, and the release ends the drag. The close button goes through the virtual
 * slot_Closewindow, so a derived dialog can change what it does.
 */
#include "widgets/CTitleDialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "widgets/CSkinStyleSheet.h"
#include "widgets/SharedWidgetEnv.h"

CTitleDialog::CTitleDialog(QWidget* parent, bool translucent) : QDialog(parent)
{
    const QString sheet = CSkinStyleSheet::Load(QStringLiteral("/dialogsheet.qss"));
    setObjectName(QStringLiteral("CTitleDialog"));
    setStyleSheet(sheet);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);

    m_outerLayout = new QVBoxLayout(this);
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
    m_outerLayout->setSpacing(0);
    // The layout makes the dialog the bar's parent although the bar is a member. That is sound
    // because members are destroyed before the base class deletes its children, and the bar leaves
    // the child list as it goes.
    m_outerLayout->addWidget(&m_titleBar);

    // The frame fills the dialog when it is sized above its form, so no bare (black, when translucent)
    // band shows under the form; the form itself keeps to the top.
    auto* background = new QFrame(this);
    background->setObjectName(QStringLiteral("background"));
    m_outerLayout->addWidget(background, 1);
    m_contentLayout = new QVBoxLayout(background);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    m_contentLayout->setAlignment(Qt::AlignTop);

    BuildTitleBar();
    m_dragging = false;
    // On Windows this attribute takes effect only together with the frameless flag set above.
    if (SharedWidgetEnv::Translucent(translucent))
        setAttribute(Qt::WA_TranslucentBackground);
}

void CTitleDialog::BuildTitleBar()
{
    auto* barLayout = new QHBoxLayout(&m_titleBar);
    barLayout->setSpacing(0);
    m_titleLabel.setAlignment(Qt::AlignCenter);
    m_titleBar.setFixedHeight(27);
    m_titleBar.setObjectName(QStringLiteral("titlebar"));
    barLayout->setContentsMargins(10, 4, 4, 15);
    m_closeButton.setFixedSize(18, 18);
    m_closeButton.setObjectName(QStringLiteral("close"));
    barLayout->addWidget(&m_titleLabel);
    m_titleLabel.setObjectName(QStringLiteral("labtitle"));
    m_titleLabel.setMinimumHeight(23);
    barLayout->addWidget(&m_closeButton);
    connect(&m_closeButton, SIGNAL(clicked()), this, SLOT(slot_Closewindow()));
}

void CTitleDialog::SetTitle(const QString& text)
{
    m_titleLabel.setText(text);
}

void CTitleDialog::SetCloseVisible(bool visible)
{
    m_closeButton.setVisible(visible);
}

void CTitleDialog::SetTitleAlignLeft()
{
    m_titleLabel.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CTitleDialog::slot_Closewindow()
{
    close();
}

void CTitleDialog::slot_Close()
{
    close();
}

void CTitleDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_posAtPress = pos();
    m_cursorAtPress = event->globalPos();
    // The zone is deeper than the 27-pixel bar: a press at y 49 that reaches the dialog still
    // starts a drag, one at y 50 does not.
    if (event->pos().y() < kDragZoneHeight)
        m_dragging = true;
}

void CTitleDialog::mouseMoveEvent(QMouseEvent* event)
{
    // Global positions are used because positions relative to the dialog shift as it moves.
    // Pressed at (150, 110) with the dialog at (100, 100), a cursor now at (170, 105) puts it at
    // (120, 95).
    if (m_dragging)
        move(m_posAtPress + (event->globalPos() - m_cursorAtPress));
}

void CTitleDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

// A close event arrives accepted, so the empty body lets the close go ahead.
void CTitleDialog::closeEvent(QCloseEvent*)
{
}
