/*
 * Swaps the button's icon between sprite frames as the mouse enters, presses, releases and leaves.
 * These handlers change the frame only while the button is enabled and SetImage has been called,
 * then pass the event to QPushButton.
 */
#include "widgets/CIconButton.h"

#include "widgets/CWidgetSkin.h"

CIconButton::CIconButton(QWidget* parent)
    : QPushButton(parent), m_normalFrame(CWidgetSkin::IsDark() ? 0 : 3)
{
    connect(this, SIGNAL(clicked()), this, SLOT(btnclick()));
}

void CIconButton::ShowFrame(int frame)
{
    m_shownFrame = frame;
    setIcon(QIcon(CWidgetSkin::SplitPixmapH(m_image, kFrames, frame)));
}

void CIconButton::SetImage(const QString& image)
{
    m_image = image;
    ShowFrame(m_normalFrame);
    m_hasImage = true;
}

void CIconButton::btnclick()
{
    // The base class emits clicked() after the release handler has chosen its frame, so a checked
    // button ends on the hover frame.
    if (isChecked())
        ShowFrame(kHoverFrame);
}

void CIconButton::enterEvent(QEvent* event)
{
    // Tracked even while the button does not react, because a later release picks its frame by it.
    m_hovered = true;
    if (Reacts() && !isDown())
        ShowFrame(kHoverFrame);
    QPushButton::enterEvent(event);
}

void CIconButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    if (Reacts())
        ShowFrame(m_normalFrame);
    QPushButton::leaveEvent(event);
}

void CIconButton::mousePressEvent(QMouseEvent* event)
{
    if (Reacts())
        ShowFrame(kPressedFrame);
    QPushButton::mousePressEvent(event);
}

void CIconButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (Reacts())
        ShowFrame(m_hovered ? kHoverFrame : m_normalFrame);
    QPushButton::mouseReleaseEvent(event);
}
