/*
 * Hands the grid's owner a narrow interface: signals carry the user's wishes out, and SetShowWndNo
 * brings the count in effect back to be marked. A press asks for a layout and does not itself
 * apply one.
 */
#pragma once
// The strip under a live or tour grid: windows per page, the layout chooser, paging, full screen and
// save view. It keeps no state of the grid; every press leaves as a signal.

#include "TesselaTypes.h"

#include <QFrame>

class CSplitCustomDialog;
class QAction;
class QActionGroup;
class QHBoxLayout;
class QMenu;
class QToolButton;

// Plain pointers that own nothing. Apart from action49 they are filled by BuildButtons and LayOut
// during construction, so they can be used once the constructor has returned.
struct CMonitorToolBarUi {
    QToolButton* btnFourFrame = nullptr;
    QToolButton* btnSixFrame = nullptr;
    QToolButton* btnEightFrame = nullptr;
    QToolButton* btnNineFrame = nullptr;
    QToolButton* btnSixteenFrame = nullptr;
    QToolButton* btnSignalFrame = nullptr;
    QToolButton* btmMoreFrame = nullptr;
    QToolButton* btnPVplayer = nullptr;
    QToolButton* btnPrive = nullptr;
    QToolButton* btnNext = nullptr;
    QToolButton* btnSaveView = nullptr;
    QAction* action25 = nullptr;
    QAction* action36 = nullptr;
    QAction* action49 = nullptr;   // no entry: the menu offers 25, 36 and 64
    QAction* action64 = nullptr;
    // Exclusive over the nine counted actions, so checking one unchecks the one before.
    QActionGroup* group = nullptr;
    QAction* action4 = nullptr;
    QAction* action6 = nullptr;
    QAction* action8 = nullptr;
    QAction* action9 = nullptr;
    QAction* action16 = nullptr;
    QAction* action1 = nullptr;
    QMenu* menu = nullptr;
};

class CMonitorToolBar : public QFrame {
    Q_OBJECT
public:
    explicit CMonitorToolBar(QWidget* parent = nullptr);
    ~CMonitorToolBar() override;

    void AddWidget(QWidget* w);
    void InsertWidget(int index, QWidget* w);
    void AttachMoreMenu();
    void HideNavigationButtons();
    void SetBtnDisabled(bool disabled);
    // The struct is read-only but the widgets it points to are not, so a caller can still show,
    // hide or connect them. The reference is valid as long as the bar lives.
    const CMonitorToolBarUi& Ui() const { return *m_ui; }
    CSplitCustomDialog* Chooser() const { return m_chooser; }

signals:
    void changePageNum(int);
    void wndBtnClicked(Btn_type_EX btnType);
    // Full screen has its own signal and sends no code through wndBtnClicked.
    void wndfullScreen();
    void sig_btnWndSwidch(int, int);
    void stopPlay();
    void capture();
    void record(bool);
    void voiceChanged(int);

public slots:
    void SetShowWndNo(int nNum);
    void onFrameButtonClick(QAction* action);
    void OnWndBtnClicked();

private:
    void BuildButtons();
    void LayOut();

    CMonitorToolBarUi* m_ui = nullptr;
    CSplitCustomDialog* m_chooser = nullptr;
    QHBoxLayout* m_layout = nullptr;
    // The button to unmark at the next SetShowWndNo; null until a listed count is first shown.
    QToolButton* m_checkedButton = nullptr;
};
