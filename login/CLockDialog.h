#pragma once
// The screen lock: a modal dialog that only the logged-in user's password ends. Escape and the
// window manager's close leave it open.

#include "CLockDialogClass.h"
#include "widgets/CTitleDialog.h"

class CLockDialog : public CTitleDialog {
    Q_OBJECT
public:
    explicit CLockDialog(QWidget* parent = nullptr);
    ~CLockDialog() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void slo_btnOk_click();

private:
    Ui::CLockDialogClass ui;
    QObject* m_inner = nullptr;
    bool m_unlocked = false;
};
