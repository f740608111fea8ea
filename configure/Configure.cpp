// The exported calls: one window per Configure_Init, the callbacks kept for the pages.
#include "Configure.h"

#include <QPointer>

#include "CConfigureText.h"
#include "CConfigureWindow.h"
#include "CDeviceAccess.h"
#include "CUpgradePage.h"

namespace {

QPointer<CConfigureWindow>& Window()
{
    static QPointer<CConfigureWindow> window;
    return window;
}

}  // namespace

bool Configure_Language(QString langPath)
{
    CConfigureText::Load(langPath);
    return true;
}

bool Configure_Init(QWidget* host)
{
    if (!host || Window())
        return false;
    Window() = new CConfigureWindow(host);
    return true;
}

bool Configure_SetCallbackFunc(ConfigureGetCallback get, ConfigureSetCallback set, quint64 user)
{
    CDeviceAccess::Get().SetCallbacks(get, set, user);
    return get && set;
}

bool Configure_UnInit()
{
    CDeviceAccess::Get().SetCallbacks(nullptr, nullptr, 0);
    delete Window().data();
    Window() = nullptr;
    return true;
}

void Configure_IP(int bIp, QString address)
{
    if (Window())
        Window()->SetDevice(bIp, address);
}

bool Configure_Refresh()
{
    return Window() && Window()->Refresh();
}

bool Configure_MoveWindow(QRect* geometry, bool show)
{
    if (!Window())
        return false;
    // The window fills its host; the host's geometry only tells whether there is room to show it.
    Window()->setVisible(show && (!geometry || !geometry->isEmpty()));
    return true;
}

void Configure_UpgradePos(int pos, int total)
{
    if (Window())
        Window()->UpgradePage()->ShowProgress(pos, total);
}
