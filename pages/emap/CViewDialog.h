#pragma once
// The small frameless window in which a camera's live video plays when its hot spot is clicked. The
// live-video module draws straight into its native window; the pop-up draws nothing itself. It is
// moved by a left-button drag and closed, with its video, through a one-entry context menu.

#include <QDialog>
#include <QPoint>

class QLabel;

class CViewDialog : public QDialog {
    Q_OBJECT
public:
    explicit CViewDialog(QWidget* parent);
    ~CViewDialog() override;

    int WndIndex() const { return m_wndIndex; }
    void SetWndIndex(int index) { m_wndIndex = index; }

    // When e-map video window `wndIndex` plays live video: request 152 for it, then its record is reset.
    static void SendCloseWindow(int wndIndex);
    // A pop-up that may not show its channel says why, in its title and across it; empty clears it.
    void ShowRefusal(const QString& why);
    QString Refusal() const;

public slots:
    void slot_Closewindow();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool m_dragging = false;
    QPoint m_pressWindowPos;
    QPoint m_pressPointerPos;
    int m_wndIndex = -1;
    QLabel* m_refusal = nullptr;
};
