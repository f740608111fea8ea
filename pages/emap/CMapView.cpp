/*
 * Ties the map scenes, the navigator, the zoom panel and the video pop-up together through shared
 * state: m_currentMap and m_picture say what is shown, m_center and m_zoom say where. SetMapInfo
 * binds the scenes, then a switch or an alarm puts one on display and the navigator gets its
 * picture, hot spots and centre. Hot spots are found by an int key that the code takes apart by
 * bits: 3589 is device 3 (key >> 10), a camera (bit 512) and channel 5 (key & 0xFF). Clicks on the
 * shown scene reach openview, which runs the pop-up's video.
 */
#include "CMapView.h"

#include <QCursor>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QWheelEvent>

#include <tinyxml.h>

#include <cmath>
#include <mutex>

#include "CLiveViewHost.h"
#include "CMapFile.h"
#include "CMapLabelItem.h"
#include "CMapScene.h"
#include "CMyListWidgetItem.h"
#include "CThumbnail.h"
#include "CViewDialog.h"
#include "app/CGlobalContext.h"
#include "app/CPlayWndInfo.h"
#include "logic/CMonitorHandle.h"
#include "store/COrgDataStore.h"
#include "store/users/MenuRights.h"
#include "widgets/CLoginDeviceTree.h"
#include "widgets/CSkinStyleSheet.h"
#include "widgets/MyMimeData.h"

namespace {
constexpr int kWndKindEMap = 5;
// The pop-up is small: the sub stream, asked for by the open and written into the window record.
constexpr int kPopUpStream = 2;
}  // namespace

CMapView::CMapView(bool editable, QWidget* parent) : QGraphicsView(parent), m_editable(editable)
{
    setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/e-mapsheet.qss")));
    InitView();
}

CMapView::~CMapView() = default;

void CMapView::InitView()
{
    setMouseTracking(true);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setAcceptDrops(true);
    m_currentMap = nullptr;
    m_picture = nullptr;
    m_panel = new QWidget(this);
    m_panel->move(10, 10);
    m_form = std::make_unique<Ui_ContralPanel>();
    m_form->setupUi(m_panel);
    m_thumbnail = new CThumbnail(this);
    m_zoom = kZoomStart;
    // Range and start value are set before valueChanged is connected below, so setting up the
    // slider does not run on_zoomChanged.
    m_form->slider->setRange(1, 100);
    m_form->slider->setValue(kZoomStart);
    m_shownHotSpot = -1;
    m_popup = new CViewDialog(this);
    m_popup->resize(300, 200);
    connect(m_form->up, SIGNAL(clicked()), this, SLOT(on_moveCenterUp()));
    connect(m_form->down, SIGNAL(clicked()), this, SLOT(on_moveCenterDown()));
    connect(m_form->left, SIGNAL(clicked()), this, SLOT(on_moveCenterLeft()));
    connect(m_form->right, SIGNAL(clicked()), this, SLOT(on_moveCenterRight()));
    connect(m_form->slider, SIGNAL(valueChanged(int)), this, SLOT(on_zoomChanged(int)));
    connect(m_form->smaller, SIGNAL(clicked()), this, SLOT(on_zoomSmaller()));
    connect(m_form->larger, SIGNAL(clicked()), this, SLOT(on_zoomLarger()));
    connect(m_thumbnail, SIGNAL(translateto(QPoint)), this, SLOT(translateto(QPoint)));
}

// The view keeps both pointers without owning them, and the scenes point into mapInfo, so the
// elements must outlive the maps bound here. The scenes are bound with bNew false, as their
// elements are in the document already, and with bset false, so none is on display until a later
// switch; m_picture meanwhile belongs to the last map bound.
void CMapView::SetMapInfo(TiXmlElement* mapInfo, TiXmlElement* imgInfo)
{
    ClearMaps();
    m_mapInfo = mapInfo;
    m_imgInfo = imgInfo;
    if (m_mapInfo)
        for (TiXmlElement* scene = m_mapInfo->FirstChildElement("SCENE"); scene; scene = scene->NextSiblingElement("SCENE"))
            setMapScene(scene, false, false);
    if (m_picture)
        m_thumbnail->SetPicture(*m_picture);
    if (m_currentMap)
        m_thumbnail->updateItems(*m_currentMap->GetItems());
}

void CMapView::ClearMaps()
{
    // The view lets go of its scene before the scenes are deleted. m_currentMap and m_picture are
    // reset below for the same reason: one is a scene, the other points inside one.
    setScene(nullptr);
    // Children of the view that failed to bind are deleted with the table's scenes.
    for (CMapScene* scene : findChildren<CMapScene*>(QString(), Qt::FindDirectChildrenOnly))
        delete scene;
    m_maps.clear();
    m_currentMap = nullptr;
    m_picture = nullptr;
    m_thumbnail->SetPicture(QPixmap());
}

TiXmlElement* CMapView::GetMapSource(int mapId) const
{
    return CMapFile::FindById(m_imgInfo, mapId);
}

// The view and the pop-up must hold the same index: the view looks up the window record and sends
// the close message with its own copy.
void CMapView::SetWndIndex(int index)
{
    m_wndIndex = index;
    m_popup->SetWndIndex(index);
}

void CMapView::ConnectScene(CMapScene* scene)
{
    connect(scene, SIGNAL(itemClicked(int)), this, SIGNAL(itemClicked(int)));
    connect(scene, SIGNAL(itemClicked(void*)), this, SIGNAL(itemClicked(void*)));
    // openview compares sender() with m_currentMap, so it has to hang on the scene's signal.
    // Routed through the view's own itemClicked, the sender would be the view and the click would
    // be dropped.
    connect(scene, SIGNAL(itemClicked(int)), this, SLOT(openview(int)));
    connect(scene, SIGNAL(itemDoubleClicked(int)), this, SIGNAL(itemDoubleClicked(int)));
    connect(scene, SIGNAL(itemDoubleClicked(void*)), this, SIGNAL(itemDoubleClicked(void*)));
    connect(scene, SIGNAL(itemRClicked(int)), this, SIGNAL(itemRClicked(int)));
    connect(scene, SIGNAL(itemRClicked(void*)), this, SIGNAL(itemClicked(void*)));
    connect(scene, SIGNAL(updateItems(QMap<int, QGraphicsWidget*>&)), m_thumbnail,
            SLOT(updateItems(QMap<int, QGraphicsWidget*>&)));
    connect(scene, SIGNAL(itemChanged()), this, SIGNAL(mapChanged()));
}

// Builds a scene for a SCENE element and enters it in m_maps under the element's id. The result is
// -1 when the id, the map's source entry or its picture is missing, and 0 otherwise, a null node
// included. bset also puts the scene on display; bNew also hands the element to the document.
int CMapView::setMapScene(TiXmlElement* nodeInfo, bool bNew, bool bset)
{
    if (!nodeInfo)
        return 0;
    auto* scene = new CMapScene(this, m_editable);
    if (!CMapFile::Has(nodeInfo, "id"))
        return -1;
    const int mapId = CMapFile::Int(nodeInfo, "id");
    scene->SetViewMapId(mapId);
    TiXmlElement* source = GetMapSource(mapId);
    if (!source)
        return -1;
    QPixmap* picture = scene->SetBackground(CMapFile::Text(source, "image"));
    scene->LoadScene(nodeInfo);
    if (!picture)
        return -1;
    m_picture = picture;
    if (bset) {
        setScene(scene);
        m_currentMap = scene;
    }
    // A second scene for the same id replaces the first. m_picture already points into the new
    // scene by now, and m_currentMap is cleared if it was the old one, so neither is left pointing
    // at what is deleted.
    if (CMapScene* earlier = m_maps.value(mapId, nullptr); earlier && earlier != scene) {
        if (m_currentMap == earlier)
            m_currentMap = nullptr;
        delete earlier;
    }
    m_maps.insert(mapId, scene);
    scene->SetMapId(mapId);
    CenterOnPicture();
    // LinkEndChild makes m_mapInfo the owner of the node. For a node that is already a child of
    // the document bNew must be false, or it would be linked twice.
    if (bNew && m_mapInfo)
        m_mapInfo->LinkEndChild(nodeInfo);
    ConnectScene(scene);
    return 0;
}

// A 1600 x 1200 picture gives the centre (800, 600). Without a picture the last centre is applied
// again.
void CMapView::CenterOnPicture()
{
    if (m_picture)
        m_center = QPoint(m_picture->width() / 2, m_picture->height() / 2);
    CenterOnPoint(m_center);
}

void CMapView::UpdateThumbnail()
{
    m_thumbnail->SetPicture(m_picture ? *m_picture : QPixmap());
    if (m_currentMap)
        m_thumbnail->updateItems(*m_currentMap->GetItems());
}

// The three belong together: zooming and the navigator take their sizes from m_picture, which has
// to be the picture of the shown scene. Callers centre the view and update the navigator
// afterwards.
void CMapView::ShowScene(CMapScene* scene)
{
    setScene(scene);
    m_currentMap = scene;
    m_picture = scene->GetBackground();
}

// Takes over mapSource, which must be an element outside any document: if its map is already bound
// the element is deleted, otherwise setMapScene links it in. The caller must not use the pointer
// afterwards.
bool CMapView::switchMapScene(TiXmlElement* mapSource)
{
    if (!mapSource)
        return false;
    const int mapId = CMapFile::Int(mapSource, "id");
    if (CMapScene* scene = m_maps.value(mapId, nullptr)) {
        scene->RemoveInvalidDevices();
        ShowScene(scene);
        CenterOnPicture();
        delete mapSource;
    } else {
        setMapScene(mapSource, true, true);
    }
    UpdateThumbnail();
    return true;
}

bool CMapView::switchMapScene(CMapScene* scene, QPointF center)
{
    if (!scene)
        return false;
    ShowScene(scene);
    // The point (0, 0) stands for "no particular place" and gives the middle of the picture.
    if (center == QPointF(0, 0) && m_picture)
        m_center = QPoint(m_picture->width() / 2, m_picture->height() / 2);
    else
        m_center = center.toPoint();
    CenterOnPoint(m_center);
    UpdateThumbnail();
    return true;
}

bool CMapView::switchMapScene(int ID, QPointF center)
{
    return switchMapScene(m_maps.value(ID, nullptr), center);
}

void CMapView::ShowMapScene(int mapId)
{
    CMapScene* scene = m_maps.value(mapId, nullptr);
    // Asking for the map already on display changes nothing, so the user's pan position is kept.
    if (!scene || scene == m_currentMap)
        return;
    scene->RemoveInvalidDevices();
    ShowScene(scene);
    CenterOnPicture();
    UpdateThumbnail();
}

// Removes the map from the document as well as from the view. The display is cleared first if it
// shows this map, and RemoveSceneNode must come before the delete, because the scene holds the
// pointer to its SCENE element.
void CMapView::RemoveMapScene(int mapId)
{
    CMapScene* scene = m_maps.value(mapId, nullptr);
    if (!scene)
        return;
    if (scene == m_currentMap) {
        setScene(nullptr);
        m_currentMap = nullptr;
        m_picture = nullptr;
        m_thumbnail->SetPicture(QPixmap());
    }
    scene->RemoveSceneNode();
    m_maps.remove(mapId);
    delete scene;
}

void CMapView::RemoveInvalidDevices()
{
    if (m_currentMap)
        m_currentMap->RemoveInvalidDevices();
}

bool CMapView::AddMapItem(TiXmlElement* element, int x, int y)
{
    if (!CMapFile::Has(element, "id") || !m_currentMap)
        return false;
    // A map that already leads back to the current one gets no link from it.
    if (CMapScene* other = m_maps.value(CMapFile::Int(element, "id"), nullptr);
        other && other->GetItems()->contains(m_currentMap->MapId() * 1024))
        return false;
    if (!m_currentMap->AddMapItem(element, x, y))
        return false;
    emit mapChanged();
    return true;
}

// Moves the view and the navigator but leaves m_center alone; callers that want the place
// remembered set m_center first.
void CMapView::CenterOnPoint(double x, double y)
{
    centerOn(x, y);
    m_thumbnail->translate(int(x), int(y));
}

void CMapView::on_moveCenterUp()
{
    // The step is in scene units, so it covers more of the screen the further the map is zoomed
    // in.
    m_center.ry() -= kPanStep;
    CenterOnPoint(m_center);
}

void CMapView::on_moveCenterRight()
{
    m_center.rx() += kPanStep;
    CenterOnPoint(m_center);
}

void CMapView::on_moveCenterDown()
{
    m_center.ry() += kPanStep;
    CenterOnPoint(m_center);
}

void CMapView::on_moveCenterLeft()
{
    m_center.rx() -= kPanStep;
    CenterOnPoint(m_center);
}

// The navigator's point is kept in m_center, so the next pan step or resize starts from there.
void CMapView::translateto(QPoint point)
{
    m_center = point;
    CenterOnPoint(m_center);
}

void CMapView::on_zoomLarger()
{
    // The buttons and the wheel only move the slider; its valueChanged runs on_zoomChanged. At 1
    // or 100 the slider does not move further, so no signal comes and the zoom stays.
    m_form->slider->setValue(int(m_zoom + 1));
}

void CMapView::on_zoomSmaller()
{
    m_form->slider->setValue(int(m_zoom - 1));
}

// Each slider step is a factor of 1.125 around kZoomStart: 50 gives 1, 52 about 1.27, 56 about
// 2.03 and 44 about 0.49.
double CMapView::Scale() const
{
    return std::pow(kZoomStep, m_zoom - kZoomStart);
}

void CMapView::on_zoomChanged(int val)
{
    if (val == int(m_zoom) || val < 1 || val > 100 || !m_picture)
        return;
    // scale() multiplies the transform already in place, so the factor covers only the way from
    // the old zoom to the new: 50 to 52 gives 1.125 * 1.125, about 1.27.
    const double factor = std::pow(kZoomStep, val - m_zoom);
    scale(factor, factor);
    // m_zoom still holds the old value here: going from 47 to 46 recentres the picture, going from
    // 48 to 47 does not.
    if (m_zoom < 48 && factor < 1)
        CenterOnPicture();
    m_zoom = val;
    // The navigator gets the ratio of the zoomed picture's width to the view's: 1600 pixels at
    // zoom 50 in a view 800 wide gives 2.
    m_thumbnail->scaled(m_picture->width() * Scale() / width());
    m_thumbnail->translate(m_center);
    emit zoomChanged(int(m_zoom));
}

void CMapView::wheelEvent(QWheelEvent* event)
{
    // The division is in whole numbers: a usual wheel notch of 120 gives 120 / 8 / 15 = 1, and
    // less than 120 gives 0 and no zoom. A positive delta lowers the slider and so zooms out.
    m_form->slider->setValue(int(m_zoom - event->angleDelta().y() / 8 / 15));
    event->accept();
}

void CMapView::mousePressEvent(QMouseEvent* event)
{
    m_pressPos = event->pos();
    QGraphicsView::mousePressEvent(event);
}

void CMapView::mouseReleaseEvent(QMouseEvent* event)
{
    QGraphicsView::mouseReleaseEvent(event);
    m_center += m_pressPos - event->pos();
    m_thumbnail->translate(m_center);
}

void CMapView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    const QSize size = event->size();
    if (size.width() > 0)
        m_thumbnail->SetAspect(double(size.height()) / size.width());
    // The navigator sits in the lower right corner. Its size is read after SetAspect, so a change
    // of size made there counts for the position.
    m_thumbnail->move(size.width() - m_thumbnail->width(), size.height() - m_thumbnail->height());
    CenterOnPoint(m_center);
    if (m_picture && !m_picture->isNull() && size.width() > 0)
        m_thumbnail->scaled(m_picture->width() * Scale() / size.width());
    m_thumbnail->translate(m_center);
}

void CMapView::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (!mime)
        return;
    // Hot spot positions are scene coordinates, so the drop point is converted from the view's
    // before either branch uses it.
    const QPoint at = mapToScene(event->pos()).toPoint();
    if (mime->text() == QLatin1String("2")) {
        DropTreeItem(mime, at);
    } else if (mime->hasFormat(QLatin1String(MyMimeData::kFormat)) && qobject_cast<const MyMimeData*>(mime)) {
        DropMapSource(mime, at);
    } else {
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CMapView::DropTreeItem(const QMimeData* mime, const QPoint& at)
{
    const auto* data = qobject_cast<const MyMimeData*>(mime);
    // The cast is unchecked: a drag with the text "2" must carry a QTreeWidgetItem, as the roles
    // below are read from it.
    auto* item = data ? static_cast<QTreeWidgetItem*>(data->GetDragItem()) : nullptr;
    if (!item)
        return;
    const int kind = item->data(0, CLoginDeviceTree::kKindRole).toInt();
    if (kind != CLoginDeviceTree::kVideoChannel && kind != CLoginDeviceTree::kAlarmChannel)
        return;
    DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(item->data(0, CLoginDeviceTree::kDeviceRole).toInt());
    if (!device)
        return;
    auto* element = new TiXmlElement("IDEV");
    element->SetAttribute("id", QByteArray::number(uint(device->ID)).constData());
    element->SetAttribute("channel", item->data(0, CLoginDeviceTree::kIdRole).toInt());
    // 1 and 0 match kVideo and kAlarmInput of CMapLabelItem.
    element->SetAttribute("channelType", kind == CLoginDeviceTree::kVideoChannel ? 1 : 0);
    // Once accepted, the element belongs to the map's SCENE node; a refused one has no owner and
    // is deleted here.
    if (!AddMapItem(element, at))
        delete element;
    device->Release();
}

void CMapView::DropMapSource(const QMimeData* mime, const QPoint& at)
{
    // The tile keeps its element, whatever AddMapItem answers: the scene copies a map source into
    // a new IIMG node, so there is nothing to delete after a refusal.
    auto* tile = static_cast<CMyListWidgetItem*>(qobject_cast<const MyMimeData*>(mime)->GetDragItem());
    if (tile && tile->Element())
        AddMapItem(tile->Element(), at);
}

void CMapView::StartBlink(CMapScene* scene, QGraphicsWidget* widget)
{
    auto* item = static_cast<CMapLabelItem*>(widget);
    if (item->Blinking())
        return;   // one alarm display per hot spot, so every end has its start
    item->start();
    scene->SetAlarmCount(scene->AlarmCount() + 1);
}

void CMapView::StopBlink(CMapScene* scene, QGraphicsWidget* widget)
{
    auto* item = static_cast<CMapLabelItem*>(widget);
    // Read before stop() ends the blinking. Only a hot spot that was blinking lowers the count, so
    // a repeated end, or one without a start, does not push it below the number of running alarms.
    const bool wasBlinking = item->Blinking();
    item->stop();
    if (wasBlinking)
        scene->SetAlarmCount(scene->AlarmCount() - 1);
}

// Turns an alarm message into a blinking hot spot; Status 1 starts it, any other value ends it,
// and type -1 ends all alarms of the device.
void CMapView::on_emapAlarm(ulong lDevId, int nChannel, int nType, int Status)
{
    if (nType == -1) {
        AllAlarmMiss(lDevId);
        return;
    }
    const int key = CMapFile::Key(int(lDevId), nType, nChannel);
    CMapScene* owner = m_currentMap;
    QGraphicsWidget* hotSpot = m_currentMap ? m_currentMap->GetItems()->value(key, nullptr) : nullptr;
    // The map on display is searched first. The others follow only while it has no running alarm,
    // so a new alarm elsewhere does not take a blinking map off the screen. They are tried by
    // ascending map id, and the first one with the key wins.
    if (!hotSpot && (!m_currentMap || m_currentMap->AlarmCount() < 1)) {
        for (CMapScene* scene : m_maps) {
            if (QGraphicsWidget* found = scene->GetItems()->value(key, nullptr)) {
                hotSpot = found;
                owner = scene;
                if (Status == 1)
                    switchMapScene(scene, found->pos());
                break;
            }
        }
    }
    // Without a hot spot the map on display stays as it is.
    if (!hotSpot)
        return;
    if (Status == 1)
        StartBlink(owner, hotSpot);
    else
        StopBlink(owner, hotSpot);
}

void CMapView::AllAlarmMiss(ulong lDevId)
{
    for (CMapScene* scene : m_maps) {
        const QMap<int, QGraphicsWidget*> items = *scene->GetItems();
        // A linked map whose id equals lDevId matches too, but it does no harm to the count, since
        // StopBlink lowers it only for a blinking item.
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            if (ulong(it.key() >> 10) == lDevId)
                StopBlink(scene, it.value());
    }
}

// Clearing the flag keeps showEvent from bringing the pop-up back, and -1 lets the next click on
// the same hot spot open it again.
void CMapView::ClosePopUp()
{
    m_popUpHiddenWithPage = false;
    m_popup->hide();
    CViewDialog::SendCloseWindow(m_wndIndex);
    m_shownHotSpot = -1;
}

bool CMapView::PageIsOpen() const
{
    for (const QWidget* page = this; page; page = page->parentWidget()) {
        const auto* stack = qobject_cast<const QStackedWidget*>(page->parentWidget());
        // A QTabWidget keeps its pages in a QStackedWidget. A page taken out of it can still have
        // the stack as its parent, so the parent alone does not tell; indexOf gives -1 once the
        // tab is gone.
        if (stack && qobject_cast<const QTabWidget*>(stack->parentWidget()))
            return stack->indexOf(const_cast<QWidget*>(page)) >= 0;
    }
    return window()->isVisible();
}

void CMapView::hideEvent(QHideEvent* event)
{
    QGraphicsView::hideEvent(event);
    if (!m_popup->isVisible())
        return;
    m_popup->hide();
    m_popUpHiddenWithPage = true;
    // A tab that is closed is hidden first and taken out of its tab widget next; a tab moved to
    // another window is in that one by the time this runs.
    QTimer::singleShot(0, this, [this] {
        // Changing to another tab leaves PageIsOpen true, so the video runs on and showEvent shows
        // the pop-up again. A page shown in the meantime has cleared the flag.
        if (m_popUpHiddenWithPage && !isVisible() && !PageIsOpen())
            ClosePopUp();
    });
}

void CMapView::showEvent(QShowEvent* event)
{
    QGraphicsView::showEvent(event);
    if (!m_popUpHiddenWithPage)
        return;
    m_popUpHiddenWithPage = false;
    m_popup->show();
}

// Works as a switch: a click first ends the running video, then a second click on the same hot
// spot stops there, while a click on another one moves the pop-up and opens that camera.
void CMapView::openview(int index)
{
    // Only the camera hot spots of the map on display open video.
    if (!(index & 512) || !m_currentMap || sender() != m_currentMap)
        return;
    CGlobalContext* context = CGlobalContext::GetInstance();
    CPlayWndInfo* w = context->GetEMapWndInfo(m_wndIndex);
    if (w && w->state == 1) {
        m_popup->hide();
        CViewDialog::SendCloseWindow(m_wndIndex);
    }
    if (m_shownHotSpot == index) {
        m_shownHotSpot = -1;
        return;
    }
    const QPoint pointer = QCursor::pos();
    // 150 is half the width given in InitView, which centres the pop-up under the pointer, 5
    // pixels below it.
    m_popup->move(pointer.x() - 150, pointer.y() + 5);
    m_popup->show();
    m_shownHotSpot = index;
    // The state is read afresh, after the close message: unless the window record is at 0 by now,
    // the pop-up appears without starting a video.
    if (w && w->state == 0)
        OpenVideo(index);
}

// The window record must exist, which openview has checked. The device reference is released on
// both ways out, after its last use.
void CMapView::OpenVideo(int key)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(key >> 10);
    if (!device)
        return;
    // The right is asked for as "device:channel"; key 3589 gives "3:5".
    if (!context->HasChannelRight(QStringLiteral("%1:%2").arg(device->ID).arg(key & 0xFF), MenuRights::kPreview)) {
        device->Release();
        m_popup->ShowRefusal(CMonitorHandle::NoPreviewRightText());
        return;
    }
    m_popup->ShowRefusal(QString());
    Inner_Msg_t msg{};
    {
        // The record is filled and the message built from it under WndLock, so both agree. The
        // message is sent after the block, when the lock is free again.
        std::lock_guard<std::recursive_mutex> lock(context->WndLock);
        CPlayWndInfo* w = context->GetEMapWndInfo(m_wndIndex);
        w->SetWnd(m_popup, uint64_t(m_popup->winId()));
        if (device->LoginHandle != 0) {
            w->devId = uint32_t(device->ID);
            w->channel = key & 0xFF;
            w->streamType = kPopUpStream;
            w->playState = 1;
            w->state = 1;
            w->wndKind = kWndKindEMap;
            msg.msgId = 161;
            msg.msgKind = MsgKind_Notify;
            msg.param1 = w->channel;
            msg.param2 = kPopUpStream;
            msg.param3 = kWndKindEMap;
            msg.addr1 = reinterpret_cast<uint64_t>(w->wndWidget);
            msg.addr2 = w->nativeWnd;
            msg.devId = uint32_t(device->ID);
            msg.value2 = m_wndIndex;
        }
    }
    device->Release();
    // msgId is still 0 when the device is not logged in; the pop-up then has its window set but no
    // stream is asked for.
    if (msg.msgId != 0)
        if (CLiveViewHost* host = CLiveViewHost::Get())
            host->SendLogicMsg(msg);
}
