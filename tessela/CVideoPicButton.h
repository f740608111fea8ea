#pragma once
// A tool button with a picture (and optionally a text colour) for each of its eight looks: normal,
// hover, click and disabled, unchecked and checked, named in a settings file of the buttons folder.

#include <QStringList>
#include <QToolButton>

class CVideoPicButton : public QToolButton {
    Q_OBJECT
public:
    explicit CVideoPicButton(QWidget* parent = nullptr);

    void SetPicture(const QString& group, bool styleSheetPictures, const QString& fileName);
    void SetPicEnabled(bool enable);
    int ShownState() const { return m_shownState; }
    const QStringList& Pictures() const { return m_pictures; }

protected slots:
    void on_clicked(bool bcheck);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowState(int state);
    int CheckedBase() const { return m_checkable && isChecked() ? 4 : 0; }

    QStringList m_pictures;
    QStringList m_colours;
    QString m_buttonsFolder;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_checkable = false;
    bool m_hasColours = false;
    bool m_styleSheetPictures = false;
    int m_shownState = -1;
};
