#pragma once
// Push button whose icon is one frame of a four-frame sprite: resting, hover, pressed. The resting
// frame is 0 in the dark skin and 3 in the others.

#include <QPushButton>

class CIconButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kFrames = 4;
    static constexpr int kHoverFrame = 1;
    static constexpr int kPressedFrame = 2;

    explicit CIconButton(QWidget* parent = nullptr);

    void SetImage(const QString& image);
    int NormalFrame() const { return m_normalFrame; }
    int ShownFrame() const { return m_shownFrame; }

public slots:
    void btnclick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ShowFrame(int frame);
    bool Reacts() const { return isEnabled() && m_hasImage; }

    QString m_image;
    bool m_hovered = false;
    bool m_hasImage = false;
    const int m_normalFrame;
    int m_shownFrame = -1;
};
