/*
 * One table ties each title bar control to the window slot that shows its tip and to the language
 * key of its text. Schedule uses the slot and Show the key, so the two halves of a delayed tip
 * can't disagree about the control. ShowNotice stands apart and puts a translated text in a hint
 * dialog.
 */
#include "mainwindow/CMainWindowTips.h"

#include "app/CInitLanguage.h"
#include "mainwindow/CTitleTip.h"
#include "widgets/CHintDialog.h"

namespace {

struct Tip {
    CMainTitleBar::Element control;
    // The SLOT macro makes this a plain string, so the compiler does not check that the window has
    // such a slot.
    const char* slot;
    const char* key;
};

const Tip* TipOf(CMainTitleBar::Element control)
{
    // The table is static, so the returned pointer stays valid after the call. A control without a
    // row, such as None, gives null, and then Schedule does nothing and Show returns false; a new
    // control needs a row here to get a tip.
    static const Tip tips[] = {
        {CMainTitleBar::AddTab, SLOT(ShowText_addtab()), LANGKEY("Main.new tab")},
        {CMainTitleBar::TabList, SLOT(ShowText_tab_list()), LANGKEY("Main.tab list")},
        {CMainTitleBar::Close, SLOT(ShowText_close()), LANGKEY("Main.close")},
        {CMainTitleBar::Max, SLOT(ShowText_max()), LANGKEY("Main.max")},
        {CMainTitleBar::Restore, SLOT(ShowText_reinstate()), LANGKEY("Main.reinstate")},
        {CMainTitleBar::Min, SLOT(ShowText_min()), LANGKEY("Main.min")},
        {CMainTitleBar::Cpu, SLOT(ShowText_cpu()), LANGKEY("Main.cpu")},
        {CMainTitleBar::Setting, SLOT(ShowText_setting()), LANGKEY("Main.setting")},
        {CMainTitleBar::User, SLOT(ShowText_user()), LANGKEY("Main.user")},
        {CMainTitleBar::AlarmCount, SLOT(ShowText_eventnum()), LANGKEY("Main.Alarm Num")},
        {CMainTitleBar::AlarmVoice, SLOT(ShowText_eventvoice()), LANGKEY("Main.Alarm Sound")}};
    for (const Tip& tip : tips)
        if (tip.control == control)
            return &tip;
    return nullptr;
}

}  // namespace

void CMainWindowTips::Schedule(QObject* window, CMainTitleBar::Element control)
{
    if (const Tip* tip = TipOf(control))
        CTitleTip::Schedule(window, tip->slot);
}

bool CMainWindowTips::Show(QWidget* window, const QRect& area, CMainTitleBar::Element control)
{
    const Tip* tip = TipOf(control);
    return tip && CTitleTip::ShowIfOn(window, area, tip->key);
}

void CMainWindowTips::ShowNotice(const QString& textKey, int kind)
{
    auto* hint = new CHintDialog;
    // The caller passes a language key, not finished text; the lookup happens here.
    hint->SetHint(CInitLanguage::GetInstance()->GetString(textKey), kind);
    hint->ShowHint();
}
