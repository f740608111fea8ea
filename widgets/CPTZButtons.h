#pragma once
// The eight-direction PTZ pad: eight ring sectors and a round centre, each a button that covers
// the whole pad but takes the mouse only inside its own mask.

#include <QFrame>
#include <QPolygon>
#include <QSize>
#include <QVector>

class CPushButton;

class CPTZButtons : public QFrame {
    Q_OBJECT
public:
    static constexpr int kSide = 127;
    static constexpr int kCentre = 62;
    static constexpr int kOuterRadius = 62;
    static constexpr int kInnerRadius = 25;

    explicit CPTZButtons(QWidget* parent = nullptr);

    // The 16 points of a ring at 22.5 degree steps clockwise from straight up.
    static QVector<QPoint> RingPoints(int radius);

    CPushButton* m_pBtnUp = nullptr;
    CPushButton* m_pBtnUpRight = nullptr;
    CPushButton* m_pBtnUpLeft = nullptr;
    CPushButton* m_pBtnRight = nullptr;
    CPushButton* m_pBtnDown = nullptr;
    CPushButton* m_pBtnDownLeft = nullptr;
    CPushButton* m_pBtnDownRight = nullptr;
    CPushButton* m_pBtnLeft = nullptr;
    CPushButton* m_pBtnCentre = nullptr;
    QSize m_size{kSide, kSide};

private:
    CPushButton* MakeButton(const QPolygon& mask, int code);
    // The hexagon between the rings around ring position `middle` (0 to 15).
    static QPolygon SectorMask(const QVector<QPoint>& outer, const QVector<QPoint>& inner, int middle);
};
