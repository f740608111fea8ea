/*
 * Draws a tile entirely in paintEvent from a stored caption, a picture path and a hover flag. The
 * setters store a value and request a repaint; entering or leaving flips the flag, starts a short
 * animation and emits a signal. The animations serve only to trigger repaints, as their values do
 * not reach the painting.
 */
#include "widgets/CPictureToolButton.h"

#include <QLinearGradient>
#include <QPainter>

#include "app/CInitLanguage.h"
#include "widgets/CWidgetSkin.h"

// The empty property name means no declared property is animated; only valueChanged is used.
CPictureToolButton::CPictureToolButton(QWidget* parent)
    : QToolButton(parent), m_enterAnimation(this, QByteArray()), m_leaveAnimation(this, QByteArray())
{
    for (QPropertyAnimation* animation : {&m_enterAnimation, &m_leaveAnimation}) {
        animation->setStartValue(0);
        animation->setEndValue(5);
        animation->setDuration(200);
    }
    connect(&m_enterAnimation, SIGNAL(valueChanged(QVariant)), this, SLOT(slot_enterImageChanged(QVariant)));
    connect(&m_leaveAnimation, SIGNAL(valueChanged(QVariant)), this, SLOT(slot_leaveImageChanged(QVariant)));
}

QPoint CPictureToolButton::PictureOrigin(const QSize& size)
{
    // QRect::center rounds down: a 100 x 120 button has its centre at (49, 59), which puts the
    // picture at (16, 14).
    const QPoint centre = QRect(QPoint(0, 0), size).center();
    return centre - QPoint(33, 45);
}

QFont CPictureToolButton::CaptionFont(int style, int languageIndex)
{
    QString family = QString::fromUtf8("微软雅黑");
    // The language matters only outside the dark style, which keeps the first family throughout.
    if (style != CWidgetSkin::kDarkStyle)
        family = languageIndex != 0 ? QStringLiteral("Arial") : QString::fromUtf8("宋体");
    // Weight 75 is QFont::Bold on Qt 5's scale.
    QFont font(family, 10, 75, false);
    return font;
}

void CPictureToolButton::setText(QString text)
{
    // This hides QAbstractButton::setText, so the base class's text() does not return the caption.
    m_text = text;
    update();
}

void CPictureToolButton::setImage(QString image)
{
    m_image = image;
    update();
}

void CPictureToolButton::slot_enterImageChanged(QVariant)
{
    update();
}

void CPictureToolButton::slot_leaveImageChanged(QVariant)
{
    update();
}

void CPictureToolButton::enterEvent(QEvent*)
{
    m_hovered = true;
    m_enterAnimation.start();
    emit sig_mousestay();
}

void CPictureToolButton::leaveEvent(QEvent*)
{
    m_hovered = false;
    m_leaveAnimation.start();
    emit sig_mouseleave();
}

void CPictureToolButton::paintEvent(QPaintEvent*)
{
    // Without a picture path nothing is drawn, neither caption nor hover background.
    if (m_image.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(CaptionFont(CWidgetSkin::Style(), CInitLanguage::GetInstance()->GetLanguageIndex()));
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Loaded and scaled anew at each paint. The aspect ratio is kept, so a 140 x 70 source becomes
    // 70 x 35 and still starts at the same origin.
    const QPixmap picture = QPixmap(m_image).scaled(kPictureSide, kPictureSide, Qt::KeepAspectRatio,
                                                    Qt::SmoothTransformation);
    if (m_hovered) {
        const QColor background = CWidgetSkin::ToolButtonBackground();
        QLinearGradient gradient(rect().topLeft(), rect().bottomLeft());
        // All three stops share one colour, so the fill is flat.
        gradient.setColorAt(0, background);
        gradient.setColorAt(0.5, background);
        gradient.setColorAt(1, background);
        painter.setPen(QPen(Qt::NoBrush, 1));
        painter.setBrush(gradient);
        painter.drawRoundedRect(rect(), 2, 2, Qt::AbsoluteSize);
    }
    // Drawn after the background, which would otherwise cover it.
    painter.drawPixmap(PictureOrigin(size()), picture);
    painter.setPen(CWidgetSkin::ToolButtonTextColor());
    painter.drawText(QRect(0, height() - kCaptionHeight, width(), kCaptionHeight), Qt::AlignCenter, m_text);
}
