#pragma once
// Frameless dialog that draws its own title bar (title text and close button), moves itself when
// dragged by its top 50 pixels and is styled by the skin's "dialogsheet.qss". Derived dialogs add
// their content to ContentLayout().

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPoint>
#include <QToolButton>

class QVBoxLayout;

class CTitleDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDragZoneHeight = 50;

    explicit CTitleDialog(QWidget* parent = nullptr, bool translucent = true);

    void SetTitle(const QString& text);
    void SetCloseVisible(bool visible);
    void SetTitleAlignLeft();

public slots:
    virtual void slot_Closewindow();
    void slot_Close();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Hides without reject(): a closed exec() returns 0 and emits neither finished nor rejected.
    void closeEvent(QCloseEvent* event) override;

    QVBoxLayout* ContentLayout() const { return m_contentLayout; }
    QToolButton* CloseButton() { return &m_closeButton; }
    QLabel* TitleLabel() { return &m_titleLabel; }

private:
    void BuildTitleBar();

    bool m_dragging = false;
    QPoint m_posAtPress;
    QPoint m_cursorAtPress;
    // Declared parent first, so that the children go before the bar they sit in.
    QFrame m_titleBar;
    QLabel m_titleLabel;
    QToolButton m_closeButton;
    QVBoxLayout* m_outerLayout = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
};
