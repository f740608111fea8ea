/*
 * Builds the tree beside the map and keeps both on the same loaded document. loadMapFile reads the
 * file, and InitMapView hands its lists to the view and then fills the tree through AddSceneItem
 * and AddHotSpotItem. The view must have the lists first, because the tree asks it for each map's
 * picture. Tree entries carry kind, id and position in their data roles, and clicks and device
 * removal work from these without going back to the document. Alarms and device states share one
 * signal that ends in the view.
 */
#include "CEMapDlg.h"

#include <QHBoxLayout>
#include <QTreeWidget>

#include "CMapLabelItem.h"
#include "CMapScene.h"
#include "CMapView.h"
#include "EMapText.h"
#include "store/COrgDataStore.h"
#include "widgets/CSkinStyleSheet.h"

CEMapDlg::CEMapDlg(QWidget* parent) : CTitleDialog(parent, true)
{
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("CEMapDlg"));
    form->setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/e-mapsheet.qss")));
    auto* layout = new QHBoxLayout(form);
    layout->setContentsMargins(4, 4, 4, 4);
    m_structureTree = new QTreeWidget(form);
    m_structureTree->setObjectName(QStringLiteral("m_structureTree"));
    m_structureTree->setHeaderHidden(true);
    m_structureTree->setFixedWidth(210);
    layout->addWidget(m_structureTree);
    m_mapWidget = new QWidget(form);
    m_mapWidget->setObjectName(QStringLiteral("m_mapWidget"));
    m_mapWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_mapLayout = new QHBoxLayout(m_mapWidget);
    m_mapLayout->setObjectName(QStringLiteral("m_mapLayout"));
    m_mapLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_mapWidget);
    ContentLayout()->addWidget(form);
    SetTitle(EMapText(LANGKEY("Emap.Emap")));
    resize(1024, 768);
    // The icons must be there before the file is loaded, since the tree entries take theirs while
    // they are created.
    LoadIcons();
    loadMapFile();
    // With an automatic connection Qt compares threads at each emit: from another thread the call
    // is queued, from the GUI thread it runs at once. The argument types are built-in ones, so
    // they can be queued without registration.
    connect(this, &CEMapDlg::sig_emapAlarm, this, &CEMapDlg::onEmapAlarm, Qt::AutoConnection);
}

CEMapDlg::~CEMapDlg() = default;

void CEMapDlg::LoadIcons()
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    // The two indexes below refer to the order of this list and must change with it.
    m_icons = {QIcon(context->GetTreeIconPath(QStringLiteral("Emap"))),
               QIcon(context->GetTreeIconPath(QStringLiteral("CameraOnline")))};
    m_sceneIcon = 0;
    m_cameraIcon = 1;
}

void CEMapDlg::PostAlarm(ulong lDevId, int nChannel, int nType, int Status)
{
    emit sig_emapAlarm(lDevId, nChannel, nType, Status);
}

// A device state travels on the alarm signal with type -1, so it keeps its order with alarms
// posted from the same thread.
void CEMapDlg::PostDeviceStatus(ulong lDevId)
{
    emit sig_emapAlarm(lDevId, 0, -1, 0);
}

// The sections are looked up after each load because m_mapList points into m_document and does not
// survive a reload.
void CEMapDlg::loadMapFile()
{
    m_file.Load(m_document);
    InitMapView();
}

// Runs for the first load and for each reload. The first run creates the view and makes the
// connections, so they exist once; later runs keep the view and bring back the map that was shown.
void CEMapDlg::InitMapView()
{
    m_addedIds.clear();
    TiXmlElement* imgInfo = CMapFile::Section(m_document, "IMGINFO");
    m_mapList = CMapFile::Section(m_document, "MAPINFO");
    if (m_mapView) {
        CMapScene* shown = m_mapView->CurrentMap();
        // The shown map and its centre are noted before SetMapInfo gives the view the new lists.
        // An id of 0 means that no map was shown, and then none is restored.
        const int shownId = shown ? shown->MapId() : 0;
        const QPoint center = m_mapView->Center();
        m_mapView->SetMapInfo(m_mapList, imgInfo);
        m_structureTree->clear();
        if (shownId > 0)
            m_mapView->switchMapScene(shownId, QPointF(center));
    } else {
        m_mapView = new CMapView(false, this);
        m_mapLayout->addWidget(m_mapView);
        m_mapView->SetMapInfo(m_mapList, imgInfo);
        m_mapView->SetWndIndex(1);
        connect(m_mapView, SIGNAL(itemClicked(void*)), this, SLOT(mapItemClicked(void*)));
        connect(m_structureTree, SIGNAL(itemClicked(QTreeWidgetItem*, int)), this,
                SLOT(onTreeItemClicked(QTreeWidgetItem*)));
    }
    for (TiXmlElement* scene = m_mapList ? m_mapList->FirstChildElement("SCENE") : nullptr; scene;
         scene = scene->NextSiblingElement())
        AddSceneItem(scene);
}

void CEMapDlg::AddSceneItem(TiXmlElement* scene)
{
    if (!CMapFile::Has(scene, "id"))
        return;
    const int id = CMapFile::Int(scene, "id");
    // A map id is listed once: a second SCENE with the same id is skipped together with its hot
    // spots.
    if (m_addedIds.contains(id))
        return;
    m_addedIds.append(id);
    TiXmlElement* source = m_mapView->GetMapSource(id);
    if (!source)
        return;   // a map without its picture is not listed
    auto* entry = new QTreeWidgetItem(m_structureTree);
    entry->setText(0, CMapFile::Text(source, "name"));
    entry->setData(0, kKindRole, QStringLiteral("SCENE"));
    entry->setData(0, kIdRole, id);
    entry->setIcon(0, m_icons.value(m_sceneIcon));
    for (TiXmlElement* child = scene->FirstChildElement(); child; child = child->NextSiblingElement())
        if (CMapFile::Has(child, "id"))
            AddHotSpotItem(entry, child);
}

// Adds a camera or a link to another map below its map. Returns null and adds nothing for a camera
// whose device is not in the data store and for other element kinds.
QTreeWidgetItem* CEMapDlg::AddHotSpotItem(QTreeWidgetItem* parent, TiXmlElement* hotSpot)
{
    const std::string kind = hotSpot->ValueStr();
    QTreeWidgetItem* entry = nullptr;
    if (kind == "IDEV") {
        const int devId = CMapFile::Int(hotSpot, "id");
        DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(devId);
        // Checked before the entry is created, because an entry made with a parent is in the tree
        // at once.
        if (!device)
            return nullptr;
        const int type = CMapFile::Int(hotSpot, "channelType", 1);
        // The file counts channels from 0 and the tree from 1: channel 0 of a device named Gate
        // becomes "Gate:1". Without a channel attribute the number is 0.
        const int n = CMapFile::Has(hotSpot, "channel") ? CMapFile::Int(hotSpot, "channel") + 1 : 0;
        const QString name = QString::fromUtf8(device->DevName);
        entry = new QTreeWidgetItem(parent);
        if (type == 1)
            entry->setText(0, QStringLiteral("%1:%2").arg(name).arg(n));
        else
            entry->setText(0, QStringLiteral("%1:%2%3")
                                  .arg(name.isEmpty() ? QString::fromUtf8(device->Adress) : name,
                                       EMapText(LANGKEY("Emap.AlarmChannel")))
                                  .arg(n));
        entry->setData(0, kIdRole, int(device->ID));
        entry->setIcon(0, m_icons.value(m_cameraIcon));
        // Gives back the reference from GetDeviceInfo, after the last use of the device's name,
        // address and id.
        device->Release();
    } else if (kind == "IIMG") {
        entry = new QTreeWidgetItem(parent);
        const int id = CMapFile::Int(hotSpot, "id");
        if (TiXmlElement* source = m_mapView->GetMapSource(id)) {
            entry->setText(0, CMapFile::Text(source, "name"));
            entry->setData(0, kIdRole, id);
            entry->setIcon(0, m_icons.value(m_sceneIcon));
        } else {
            // The linked picture was removed: the link keeps the name it was made with.
            entry->setText(0, CMapFile::Text(hotSpot, "name"));
        }
    } else {
        return nullptr;
    }
    entry->setData(0, kKindRole, QString::fromStdString(kind));
    entry->setData(0, kPosXRole, CMapFile::Text(hotSpot, "posx"));
    entry->setData(0, kPosYRole, CMapFile::Text(hotSpot, "posy"));
    return entry;
}

// A map entry opens its map. A hot spot entry opens the map of its parent first and centres on the
// spot afterwards, because the position belongs to that map.
void CEMapDlg::onTreeItemClicked(QTreeWidgetItem* item)
{
    if (!item || !m_mapView)
        return;
    if (item->data(0, kKindRole).toString() == QLatin1String("SCENE")) {
        m_mapView->ShowMapScene(item->data(0, kIdRole).toInt());
        return;
    }
    QTreeWidgetItem* parent = item->parent();
    if (!parent)
        return;
    m_mapView->ShowMapScene(parent->data(0, kIdRole).toInt());
    m_mapView->CenterOnPoint(item->data(0, kPosXRole).toString().toInt(), item->data(0, kPosYRole).toString().toInt());
}

void CEMapDlg::mapItemClicked(void* item)
{
    auto* hotSpot = static_cast<CMapLabelItem*>(item);
    // The integer division drops the remainder: an index of 3 * 1024 + 5 = 3077 opens map 3.
    if (hotSpot && hotSpot->Kind() == CMapLabelItem::kSubMap)
        m_mapView->ShowMapScene(hotSpot->Index() / 1024);
}

void CEMapDlg::onEmapAlarm(ulong lDevId, int nChannel, int nType, int Status)
{
    if (m_mapView)
        m_mapView->on_emapAlarm(lDevId, nChannel, nType, Status);
}

void CEMapDlg::onUpdateMap()
{
    loadMapFile();
}

// For a map entry, tells whether one of its children was removed; the map entry itself stays. For
// a camera entry, tells whether the entry was deleted, and then the caller's pointer must not be
// used again. A devId of 0 removes the cameras whose device the data store no longer has.
bool CEMapDlg::RemoveDeviceItems(QTreeWidgetItem* item, long devId)
{
    const QString kind = item->data(0, kKindRole).toString();
    if (kind == QLatin1String("SCENE")) {
        bool removed = false;
        // The number of steps is fixed beforehand, and the index moves on only past a child that
        // stayed. With children A, B, C and B removed, C slides to index 1 and is looked at in the
        // third step.
        const int steps = item->childCount();
        int index = 0;
        for (int step = 0; step < steps; ++step) {
            QTreeWidgetItem* child = item->child(index);
            if (child && RemoveDeviceItems(child, devId))
                removed = true;
            else
                ++index;
        }
        return removed;
    }
    if (kind != QLatin1String("IDEV"))
        return false;
    const int id = item->data(0, kIdRole).toInt();
    bool gone = false;
    if (devId != 0) {
        gone = id == devId;
    } else {
        DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(id);
        gone = !device;
        if (device)
            device->Release();
    }
    // Deleting a tree item also takes it out of its parent.
    if (gone)
        delete item;
    return gone;
}

void CEMapDlg::RemoveDevices(long devId)
{
    bool removed = false;
    // The call stands before the ||, so it runs for each map even after one has reported a
    // removal. Map entries are not deleted here, so the plain count holds.
    for (int i = 0; i < m_structureTree->topLevelItemCount(); ++i)
        removed = RemoveDeviceItems(m_structureTree->topLevelItem(i), devId) || removed;
    // The main window tells of a deletion before the device leaves the data store: the map looks
    // for gone devices once the deletion has run.
    if (removed && m_mapView)
        QMetaObject::invokeMethod(m_mapView, &CMapView::RemoveInvalidDevices, Qt::QueuedConnection);
}

void CEMapDlg::slot_DelDevice(long lDevID, long)
{
    RemoveDevices(lDevID);
}

// No single device is named, so 0 has each camera entry checked against the data store.
void CEMapDlg::slot_DelGroupOrg(long)
{
    RemoveDevices(0);
}
