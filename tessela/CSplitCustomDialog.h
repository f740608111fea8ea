#pragma once
// The pop-up panel of the live tool bar: the ten normal and ten custom layouts as icon buttons and
// an edit button that opens the custom layout editor.

#include <QWidget>

class QLabel;
class QToolButton;

class CSplitCustomDialog : public QWidget {
    Q_OBJECT
public:
    explicit CSplitCustomDialog(QWidget* parent = nullptr);
    ~CSplitCustomDialog() override;
    QToolButton* NormalButton(int index) const { return m_normal[index]; }
    QToolButton* CustomButton(int index) const { return m_custom[index]; }
    QToolButton* EditButton() const { return m_btnEditSplit; }

signals:
    void sig_btnWndSwidch(int, int);

public slots:
    void slot_btnWndSwidch();
    void slot_setbtnCIcon();
    void btnEditclicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_labNormal = nullptr;
    QLabel* m_labCustom = nullptr;
    QToolButton* m_normal[10] = {};
    QToolButton* m_custom[10] = {};
    QToolButton* m_btnEditSplit = nullptr;
};
