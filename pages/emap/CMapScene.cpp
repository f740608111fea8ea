/*
 * Builds one map and keeps its graphics items, the key table m_items and the XML elements in step.
 * LoadScene creates items from the children of a SCENE element, AddMapItem adds one more item and
 * links its element under that node, and removeItem takes an item out of the scene, the table and
 * the document. Additions and removals are announced with updateItems; LoadScene announces
 * nothing, so its caller passes the table on.
 */
#include "CMapScene.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsSceneDragDropEvent>

#include <tinyxml.h>

#include "CMapFile.h"
#include "CMapImageItem.h"
#include "CMapPicture.h"
#include "store/COrgDataStore.h"

CMapScene::CMapScene(QObject* parent, bool editable) : QGraphicsScene(parent), m_editable(editable) {}

CMapScene::~CMapScene() = default;   // the elements stay with the document

// A picture that cannot be loaded leaves the earlier background and scene rectangle as they were.
// The returned pointer leads to the member m_picture, so it is good only as long as this scene
// lives.
QPixmap* CMapScene::SetBackground(const QString& fileName)
{
    const QPixmap picture = CMapPicture::Load(CMapFile::MapsPath(fileName));
    if (picture.isNull())
        return nullptr;
    m_picture = picture;
    // A 1600 x 1200 picture gives a rectangle from (-500, -500) with a size of 2600 x 2200, which
    // leaves room to centre the view near an edge.
    setSceneRect(-kMargin, -kMargin, m_picture.width() + 2 * kMargin, m_picture.height() + 2 * kMargin);
    if (m_background) {
        QGraphicsScene::removeItem(m_background);
        delete m_background;
    }
    m_background = addPixmap(m_picture);
    m_background->setPos(0, 0);
    return &m_picture;
}

void CMapScene::WireLoaded(QGraphicsWidget* item)
{
    // The strings pick one overload by its parameter type. They are checked only at run time, so a
    // name must match the item's declaration letter by letter, itemRmoved included.
    connect(item, SIGNAL(Clicked(int)), this, SIGNAL(itemClicked(int)));
    connect(item, SIGNAL(Clicked(void*)), this, SIGNAL(itemClicked(void*)));
    connect(item, SIGNAL(DoubleClicked(int)), this, SIGNAL(itemDoubleClicked(int)));
    connect(item, SIGNAL(DoubleClicked(void*)), this, SIGNAL(itemDoubleClicked(void*)));
    connect(item, SIGNAL(RClicked(int)), this, SIGNAL(itemRClicked(int)));
    connect(item, SIGNAL(RClicked(void*)), this, SIGNAL(itemClicked(void*)));
    connect(item, SIGNAL(itemRmoved(int)), this, SLOT(removeItem(int)));
}

void CMapScene::LoadScene(TiXmlElement* scene)
{
    for (TiXmlElement* child = scene ? scene->FirstChildElement() : nullptr; child; child = child->NextSiblingElement()) {
        CMapLabelItem* item = nullptr;
        const std::string name = child->ValueStr();
        if (name == "IDEV")
            item = new CMapLabelItem(child, m_editable);
        else if (name == "IIMG")
            item = new CMapImageItem(child, m_editable);
        else
            continue;
        item->setPos(CMapFile::Int(child, "posx"), CMapFile::Int(child, "posy"));
        addItem(item);
        // An element without an id is drawn but gets no key: it is not in m_items, so alarms
        // cannot find it, and its clicks are not wired.
        if (!CMapFile::Has(child, "id"))
            continue;
        const int key = CMapFile::Key(child);
        m_items.insert(key, item);
        item->SetIndex(key);
        WireLoaded(item);
    }
    m_sceneNode = scene;
}

// On false the element still belongs to the caller. On true an IDEV element itself goes into the
// document, while any other element is only read: its id and name are copied into a new IIMG node.
// A key already on this map is refused, so a channel or a linked map appears once.
bool CMapScene::AddMapItem(TiXmlElement* element, int x, int y)
{
    if (!CMapFile::Has(element, "id"))
        return false;
    const bool device = element->ValueStr() == "IDEV";
    const int key = CMapFile::Key(element);
    if (m_items.contains(key))
        return false;
    TiXmlElement* node = element;
    CMapLabelItem* item = nullptr;
    if (!device) {
        if (m_sceneNode && CMapFile::Has(m_sceneNode, "id") &&
            CMapFile::Int(m_sceneNode, "id") == CMapFile::Int(element, "id"))
            return false;   // a map cannot lead to itself
        node = new TiXmlElement("IIMG");
        node->SetAttribute("id", CMapFile::Int(element, "id"));
        node->SetAttribute("posx", x);
        node->SetAttribute("posy", y);
        if (const char* name = element->Attribute("name"))
            node->SetAttribute("name", name);
        item = new CMapImageItem(node, m_editable);
    } else {
        node->SetAttribute("posx", x);
        node->SetAttribute("posy", y);
        item = new CMapLabelItem(node, m_editable);
    }
    item->setPos(x, y);
    addItem(item);
    item->ConnectToScene();
    if (m_sceneNode)
        m_sceneNode->LinkEndChild(node);
    m_items.insert(key, item);
    item->SetIndex(key);
    emit updateItems(m_items);
    return true;
}

void CMapScene::removeItem(int key)
{
    if (QGraphicsWidget* item = m_items.value(key, nullptr))
        removeItem(static_cast<QGraphicsItem*>(item));
}

void CMapScene::removeItem(QGraphicsItem* graphicsItem)
{
    auto* item = dynamic_cast<CMapLabelItem*>(graphicsItem);
    if (!item)
        return;
    item->RemoveNode();
    // The table is searched by pointer, not by key, so an item that was never entered is still
    // taken off the map.
    for (auto it = m_items.begin(); it != m_items.end(); ++it)
        if (it.value() == item) {
            m_items.erase(it);
            break;
        }
    QGraphicsScene::removeItem(item);
    // A click signal may be on its way out of this very item.
    item->deleteLater();
    emit itemChanged();
    emit updateItems(m_items);
}

void CMapScene::removeAll()
{
    while (!m_items.isEmpty())
        removeItem(static_cast<QGraphicsItem*>(m_items.first()));
}

void CMapScene::RemoveInvalidDevices()
{
    // The keys are copied first because removeItem erases from m_items during the loop. Sub-map
    // items are passed over, since key >> 10 is a map id there and not a device.
    const QList<int> keys = m_items.keys();
    for (int key : keys) {
        auto* item = dynamic_cast<CMapLabelItem*>(m_items.value(key));
        if (!item || item->Kind() == CMapLabelItem::kSubMap)
            continue;
        DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(key >> 10);
        if (device) {
            device->Release();
            continue;
        }
        removeItem(static_cast<QGraphicsItem*>(item));
    }
}

void CMapScene::RemoveSceneNode()
{
    if (!m_sceneNode)
        return;
    // RemoveChild deletes the node with its children; a node without a parent has to be deleted
    // directly.
    if (TiXmlNode* parent = m_sceneNode->Parent())
        parent->RemoveChild(m_sceneNode);
    else
        delete m_sceneNode;
    m_sceneNode = nullptr;
}

void CMapScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    // QGraphicsScene ignores a drag that no item under the pointer takes; accepting it here lets
    // the drop reach CMapView::dropEvent.
    event->accept();
}
