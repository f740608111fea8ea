#pragma once
// Tool button that sends a PTZ command code on press (stop flag 0) and on release (stop flag 1).

#include <QToolButton>

class CPushButton : public QToolButton {
    Q_OBJECT
public:
    explicit CPushButton(QWidget* parent = nullptr);

    void SetCmd(int code);
    int Cmd() const { return m_code; }
    void NotifyChecked(bool checked);

signals:
    void sig_btnClick(int code, int stop);
    void sig_btnChecked(bool bcheck);

public slots:
    void setChecked(bool bcheck);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetBold(bool bold);

    bool m_cmdEnabled = false;
    int m_code = 0;
};
