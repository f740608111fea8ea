/*
 * Switches Qt's updates on or off for single video widgets found through the global context. A
 * window without a record or a widget is passed over, so the calls may come before it exists.
 */
#include "mainwindow/CPopupVideoWindows.h"

#include <QWidget>

#include "app/CGlobalContext.h"
#include "app/CPlayWndInfo.h"

void CPopupVideoWindows::EnableCfgPreviewRefresh(bool enable)
{
    CPlayWndInfo* wnd = CGlobalContext::GetInstance()->GetCfgWndInfo();
    if (wnd && wnd->wndWidget)
        wnd->wndWidget->setUpdatesEnabled(enable);
}

void CPopupVideoWindows::EnableEmapRefresh(int wnd, bool enable)
{
    CPlayWndInfo* info = wnd == 0 || wnd == 1 ? CGlobalContext::GetInstance()->GetEMapWndInfo(wnd) : nullptr;
    if (info && info->wndWidget)
        info->wndWidget->setUpdatesEnabled(enable);
}
