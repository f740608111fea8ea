#pragma once
// The title bar the grid lays over the top of the cell under the mouse: the cell's title and its
// window buttons.

#include "TesselaTypes.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

class CVideoTitleWidget : public QWidget {
    Q_OBJECT
public:
    explicit CVideoTitleWidget(QWidget* parent);

    void SetTitleText(const QString& text);
    QString TitleText() const;
    void SetChecked(Btn_type_EX code, bool on);
    void ShowRemoteControl(bool on);
    void SetAlarmMode();
    void SetPlaybackMode();
    QPushButton* Button(Btn_type_EX code) const;

public slots:
    void slot_wndBtnClick();
    void slot_onStopClick();

protected:
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowTitle();

    QString m_titleText;
    QHBoxLayout* m_layout = nullptr;
    QLabel* m_titleLabel = nullptr;
    QPushButton* m_btnRemoteControl = nullptr;
    QPushButton* m_btnLocalRecord = nullptr;
    QPushButton* m_btnSnapshot = nullptr;
    QPushButton* m_btnAudio = nullptr;
    QPushButton* m_btnInstant = nullptr;
    QPushButton* m_btnZoomIn = nullptr;
    QPushButton* m_btnClose = nullptr;
};
