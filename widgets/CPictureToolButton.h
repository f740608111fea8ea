#pragma once
// Launcher tile that paints itself: a picture fitted into 70 x 70 near the top, a bold caption in
// a 40-pixel band at the bottom and, under the mouse, a rounded background in the skin's colour.

#include <QPropertyAnimation>
#include <QToolButton>

class CPictureToolButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kPictureSide = 70;
    static constexpr int kCaptionHeight = 40;

    explicit CPictureToolButton(QWidget* parent = nullptr);

    // Top-left corner of the picture in a button of `size`.
    static QPoint PictureOrigin(const QSize& size);
    // The caption font for a skin style and language position.
    static QFont CaptionFont(int style, int languageIndex);
    bool IsHovered() const { return m_hovered; }

signals:
    void sig_mousestay();
    void sig_mouseleave();

public slots:
    void setText(QString text);
    void setImage(QString image);

private slots:
    void slot_enterImageChanged(QVariant index);
    void slot_leaveImageChanged(QVariant index);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_hovered = false;
    QPropertyAnimation m_enterAnimation;
    QPropertyAnimation m_leaveAnimation;
    QString m_text;
    QString m_image;
};
