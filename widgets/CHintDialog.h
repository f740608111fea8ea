#pragma once
// Non-modal notification that slides into the bottom right corner of the client's window (of the screen
// while there is none), fades out after five seconds and closes at six unless the mouse rests on it. A newer
// hint closes the one still showing. It deletes itself once closed.

#include <QPropertyAnimation>
#include <QRect>
#include <QTimer>

#include "widgets/CTitleDialog.h"

class CGlobalContext;
class QFrame;
class QVBoxLayout;

class CHintDialog : public CTitleDialog {
    Q_OBJECT
public:
    static constexpr int kStayMs = 5000;
    static constexpr int kCloseMs = 6000;
    static constexpr int kAnimationMs = 1000;
    enum Mode { kText = 0, kFileLink = 1, kNoLongerRemind = 2 };

    explicit CHintDialog(QWidget* parent = nullptr);

    void SetHint(const QString& text, int mode);
    void ShowHint();

    // The folder a file link opens: `path` up to its last "/" or "\", or `path` without one.
    static QString FolderOfFile(const QString& path);
    // The rectangle the pop-up rests in: the client's window, or the screen while the client has none.
    QRect ReferenceRect() const;
    QString FilePath() const { return m_filePath; }

signals:
    void sig_hintbutton_click();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private slots:
    void myStay();
    void myClose();
    void filebutton_click();

private:
    void BuildForm(QDialog* content);
    void StartTimers();
    void ApplySquareCorners();

    QFrame* m_hintFrame = nullptr;
    CGlobalContext* m_context = nullptr;
    QTimer* m_stayTimer = nullptr;
    QTimer* m_closeTimer = nullptr;
    QPropertyAnimation* m_fade = nullptr;
    QPropertyAnimation* m_slide = nullptr;
    QVBoxLayout* m_hintLayout = nullptr;
    QString m_filePath;
};
