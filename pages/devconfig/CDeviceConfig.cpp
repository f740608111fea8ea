/*
 * Joins the device tree on the left to the configuration library's host widget on the right. A
 * choice in the tree arrives as sig_currentCHNNL, is checked by Qualifies, and only then enables
 * the host, gives it the device and shows its window. The tree's sig_disable switches the host off
 * again.
 */
#include "CDeviceConfig.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "CSubRemoteCfg.h"
#include "logic/CDeviceRef.h"
#include "store/DeviceInfo.h"
#include "widgets/CLoginDeviceTree.h"
#include "widgets/CSkinStyleSheet.h"

namespace {

constexpr int kCloudId = 3;
constexpr int kCloudAccount = 9;

bool KindQualifies(int kind)
{
    return kind == 0 || kind == 5 || kind == 16;
}

}  // namespace

CDeviceConfig::CDeviceConfig(QWidget* parent) : QWidget(parent)
{
    setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/devicecfgsheet.qss")));
    BuildForm();
    m_tree = new CLoginDeviceTree(m_left, 2);
    // The layout is found by its object name, so BuildForm must have run and the name there must
    // stay the same; otherwise findChild gives null.
    m_left->findChild<QVBoxLayout*>("verticalLayout_2")->addWidget(m_tree);
    m_tree->setObjectName("treeWnd");
    m_tree->SetDragEnabled(false);
    connect(m_tree, SIGNAL(sig_disable()), this, SLOT(slot_disable()));
    connect(m_tree, SIGNAL(sig_currentCHNNL(int, int, int)), this, SLOT(slot_currentCHNNL(int, int, int)));
}

void CDeviceConfig::BuildForm()
{
    if (objectName().isEmpty())
        setObjectName("CDeviceConfig");
    resize(500, 385);
    setWindowTitle("CDeviceConfig");
    auto* page = new QHBoxLayout(this);
    page->setObjectName("horizontalLayout");
    page->setSpacing(0);
    page->setContentsMargins(0, 0, 0, 0);
    m_left = new QWidget(this);
    m_left->setObjectName("treewidget");
    m_left->setMinimumWidth(210);
    m_left->setMaximumWidth(211);
    auto* left = new QVBoxLayout(m_left);
    left->setObjectName("verticalLayout_2");
    left->setSpacing(6);
    left->setContentsMargins(11, 11, 11, 11);
    m_right = new QWidget(this);
    m_right->setObjectName("widget_2");
    auto* right = new QVBoxLayout(m_right);
    right->setObjectName("verticalLayout");
    right->setSpacing(6);
    right->setContentsMargins(11, 11, 11, 11);
    m_host = new CSubRemoteCfg(m_right);
    m_host->setObjectName("SubRenoteCfgwnd");
    m_host->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    right->addWidget(m_host);
    page->addWidget(m_left);
    page->addWidget(m_right);
}

void CDeviceConfig::SelectDevice(long devId)
{
    m_tree->SelectDevice(int(devId));
}

// A device that is not found never qualifies. One with bIp 3 also needs LoginInfo32 equal to 1,
// one with bIp 9 is refused whatever its other fields hold, and the rest depend on LoginInfo36
// alone.
bool CDeviceConfig::Qualifies(long devId)
{
    CDeviceRef device{uint32_t(devId)};
    if (!device)
        return false;
    const bool cloudReady = device->bIp != kCloudId || device->LoginInfo32 == 1;
    return cloudReady && KindQualifies(device->LoginInfo36) && device->bIp != kCloudAccount;
}

void CDeviceConfig::slot_disable()
{
    // Only the right side is disabled; the tree stays usable for the next choice.
    m_host->setEnabled(false);
}

void CDeviceConfig::slot_currentCHNNL(int devId, int, int)
{
    // A channel stands for its device.
    if (!Qualifies(devId))
        return;
    m_host->setEnabled(true);
    // The device is set before the window is shown, so the library has its address and has
    // refreshed by then.
    m_host->SetDevice(devId);
    m_host->ShowConfigWindow(true);
}
