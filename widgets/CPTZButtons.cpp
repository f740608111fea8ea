/*
 * Builds a round pad from nine buttons of equal size stacked at the same origin, each cut to its
 * own area by a mask. Two rings of 16 points supply the corners: a direction takes an even ring
 * position as its middle and reaches one position to either side, so neighbours meet at the odd
 * positions. The frame's style sheet supplies the pictures for the buttons, and each button
 * carries its command code.
 */
#include "widgets/CPTZButtons.h"

#include <QFileInfo>
#include <QRegion>

#include <cmath>

#include "widgets/CPushButton.h"
#include "widgets/CWidgetSkin.h"

namespace {
// Pan-tilt command codes of the sectors.
constexpr int kCmdUp = 0, kCmdDown = 1, kCmdLeft = 2, kCmdRight = 3;
constexpr int kCmdUpLeft = 32, kCmdUpRight = 33, kCmdDownLeft = 34, kCmdDownRight = 35, kCmdCentre = 67;
}  // namespace

CPTZButtons::CPTZButtons(QWidget* parent) : QFrame(parent)
{
    // A skin without the pad's pictures (or no skin folder at all) leaves the pad unpainted, and Qt
    // is never asked for a file that is not there.
    const struct {
        // Order matters: of equally specific rules the later one wins, so a button that is both
        // hovered and pressed shows the pressed picture.
        const char* selector;
        const char* file;
    } states[] = {{"QToolButton", "/LiveView/1234567.png"},
                  {"QToolButton:hover", "/LiveView/12345678.png"},
                  {"QToolButton:pressed,QToolButton:checked", "/LiveView/123456789.png"}};
    QString sheet;
    for (const auto& state : states) {
        const QString picture = CWidgetSkin::Picture(QLatin1String(state.file));
        if (QFileInfo(picture).isFile())
            sheet += QStringLiteral("%1{background-image:url(%2);}").arg(QLatin1String(state.selector), picture);
    }
    setStyleSheet(sheet);
    setFixedSize(m_size);
    const QVector<QPoint> outer = RingPoints(kOuterRadius);
    const QVector<QPoint> inner = RingPoints(kInnerRadius);

    // Position 0 is straight up and each step is 22.5 degrees, so this sector runs from position
    // 15 to 1 and spans 45 degrees.
    m_pBtnUp = MakeButton(SectorMask(outer, inner, 0), kCmdUp);
    m_pBtnUpRight = MakeButton(SectorMask(outer, inner, 2), kCmdUpRight);
    m_pBtnRight = MakeButton(SectorMask(outer, inner, 4), kCmdRight);
    m_pBtnDownRight = MakeButton(SectorMask(outer, inner, 6), kCmdDownRight);
    m_pBtnDown = MakeButton(SectorMask(outer, inner, 8), kCmdDown);
    m_pBtnDownLeft = MakeButton(SectorMask(outer, inner, 10), kCmdDownLeft);
    m_pBtnLeft = MakeButton(SectorMask(outer, inner, 12), kCmdLeft);
    m_pBtnUpLeft = MakeButton(SectorMask(outer, inner, 14), kCmdUpLeft);
    m_pBtnCentre = MakeButton(QPolygon(inner), kCmdCentre);
}

QVector<QPoint> CPTZButtons::RingPoints(int radius)
{
    // First-quadrant offsets, mirrored into the others so that the ring is exactly symmetric.
    QVector<QPoint> quadrant;
    for (int step = 0; step <= 4; ++step) {
        const double angle = step * 22.5 * M_PI / 180.0;
        // The angle is measured from straight up, hence sine for x and cosine for y. Radius 62 at
        // step 1 gives (24, 57), at step 2 (44, 44).
        quadrant.append(QPoint(static_cast<int>(std::lround(radius * std::sin(angle))),
                               static_cast<int>(std::lround(radius * std::cos(angle)))));
    }
    QVector<QPoint> ring;
    for (int step = 0; step < 16; ++step) {
        const int q = step / 4, k = step % 4;
        QPoint offset;   // right, up
        // The second and fourth quadrants read the table backwards to keep going clockwise. Step 5
        // of the outer ring has q = 1 and k = 1, takes entry 3, (57, 24), and becomes (57, -24).
        switch (q) {
        case 0: offset = QPoint(quadrant[k].x(), quadrant[k].y()); break;
        case 1: offset = QPoint(quadrant[4 - k].x(), -quadrant[4 - k].y()); break;
        case 2: offset = QPoint(-quadrant[k].x(), -quadrant[k].y()); break;
        default: offset = QPoint(-quadrant[4 - k].x(), quadrant[4 - k].y()); break;
        }
        // Widget y grows downwards, so the upward offset is subtracted: (57, -24) lands at (119,
        // 86).
        ring.append(QPoint(kCentre + offset.x(), kCentre - offset.y()));
    }
    return ring;
}

QPolygon CPTZButtons::SectorMask(const QVector<QPoint>& outer, const QVector<QPoint>& inner, int middle)
{
    // Adding 15 steps back by one without a negative remainder: middle 0 gives before 15 and after
    // 1.
    const int before = (middle + 15) % 16, after = (middle + 1) % 16;
    QPolygon mask;
    // The outer points run clockwise and the inner ones back again; with both in the same
    // direction the outline would cross itself.
    mask << outer[before] << outer[middle] << outer[after] << inner[after] << inner[middle] << inner[before];
    return mask;
}

CPushButton* CPTZButtons::MakeButton(const QPolygon& mask, int code)
{
    auto* button = new CPushButton(this);
    // Same origin and size for each button, so the pad-sized picture lines up across the masks.
    button->move(0, 0);
    button->setFixedSize(m_size);
    // The mask clips painting as well as mouse input, so the overlapping buttons do not cover each
    // other.
    button->setMask(QRegion(mask, Qt::OddEvenFill));
    button->setFocusPolicy(Qt::NoFocus);
    // Sets only the border; the background still comes from the frame's sheet.
    button->setStyleSheet(QStringLiteral("QToolButton{border: 1px outset rgb(19, 19, 19);}"));
    button->SetCmd(code);
    return button;
}
