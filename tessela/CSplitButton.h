#pragma once
// One layout button of the custom layout editor: a small layout icon and its number of windows.

#include <QWidget>

class QFrame;
class QLabel;
class QToolButton;

class CSplitButton : public QWidget {
    Q_OBJECT
public:
    explicit CSplitButton(QWidget* parent = nullptr);
    void SetPixmap(const QPixmap& pixmap);
    void SetText(const QString& text);
    void SetSelected(bool selected);
    QString Text() const;
    QToolButton* PictureButton() const { return m_btnpic; }
    QLabel* Label() const { return m_label; }
    static QString SelectedSheet(int style);
    static QString UnselectedSheet(int style);

signals:
    void sig_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QFrame* m_frame = nullptr;
    QToolButton* m_btnpic = nullptr;
    QLabel* m_label = nullptr;
};
