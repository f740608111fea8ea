/*
 * Builds a tabbed window that fills its host widget and passes device changes on to its pages.
 * SetDevice shows the address and lets the pages drop what they hold, but reads nothing itself.
 * The reading is done by Refresh, called from outside or by a change of tab, and only for the page
 * in front.
 */
#include "CConfigureWindow.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "CChannelPage.h"
#include "CConfigureText.h"
#include "CDeviceAccess.h"
#include "CNetworkPage.h"
#include "CSchedulePage.h"
#include "CTimePage.h"
#include "CUpgradePage.h"
#include "CUserPage.h"

CConfigureWindow::CConfigureWindow(QWidget* host)
    : QWidget(host), m_device(new QLabel(this)), m_tabs(new QTabWidget(this)), m_upgrade(new CUpgradePage(this))
{
    setObjectName("ConfigureWindow");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_device->setObjectName("cfgDevice");
    layout->addWidget(m_device);
    layout->addWidget(m_tabs, 1);
    AddPage(new CNetworkPage(this), "Network");
    AddPage(new CChannelPage(this), "Channels");
    AddPage(new CSchedulePage(this), "Schedules");
    AddPage(new CUserPage(this), "Users");
    AddPage(new CTimePage(this), "Time");
    AddPage(m_upgrade, "Upgrade");
    // Connected after the pages are added: the first addTab already changes the current tab and
    // would start a read from within the constructor.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { Refresh(); });
    // The host's layout keeps the window on the host's whole area as the page is resized.
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->addWidget(this);
}

void CConfigureWindow::AddPage(CConfigurePage* page, const char* title)
{
    // The untranslated title goes into the object name, so the name stays the same in any
    // language.
    page->setObjectName(QString("cfgPage%1").arg(title));
    m_tabs->addTab(page, CConfigureText::Get(title));
}

void CConfigureWindow::SetDevice(int connectionMethod, const QString& address)
{
    Q_UNUSED(connectionMethod);
    m_device->setText(CConfigureText::Get("Device") + ": " + address);
    // What a page shows of the former device goes with it.
    for (CConfigurePage* page : m_tabs->findChildren<CConfigurePage*>())
        page->LeaveDevice();
}

bool CConfigureWindow::Refresh()
{
    if (!CDeviceAccess::Get().HasCallbacks())
        return false;
    if (auto* page = qobject_cast<CConfigurePage*>(m_tabs->currentWidget()))
        page->Reload();
    // True only tells that callbacks exist; a failed read shows on the page's status line.
    return true;
}
