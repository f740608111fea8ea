/*
 * Draws a hot spot on a map and lets the user click, drag or remove it, with an XML element as its
 * data. The label is built from that element at construction, and its measured width sets the
 * bounding, text and close rectangles. Mouse events become signals that ConnectToScene passes on,
 * so the item must be in a CMapScene before that call. In edit mode a drag moves the item at once
 * but reaches the XML only on release.
 */
#include "CMapLabelItem.h"

#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionGraphicsItem>
#include <QTimerEvent>

#include <tinyxml.h>

#include "CMapFile.h"
#include "CMapScene.h"
#include "EMapText.h"
#include "store/COrgDataStore.h"
#include "store/DeviceConfigRecords.h"

CMapLabelItem::CMapLabelItem(TiXmlElement* node, bool editable, QGraphicsItem* parent)
    : QGraphicsWidget(parent), m_node(node), m_metrics(new QFontMetrics(font())), m_editable(editable)
{
    // The plate keeps its pixel size at any zoom of the view, while its position still follows the
    // map.
    setFlag(QGraphicsItem::ItemIgnoresTransformations);
    setAcceptHoverEvents(true);
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    BuildLabel();
}

CMapLabelItem::~CMapLabelItem()
{
    delete m_metrics;
}

void CMapLabelItem::BuildLabel()
{
    // The channel is stored from 0 but shown from 1, so channel 3 gives n = 4 and reads
    // names.Channels[3]. Without a channel n is 0 and no name is looked up.
    const int n = CMapFile::Has(m_node, "channel") ? CMapFile::Int(m_node, "channel") + 1 : 0;
    const unsigned devId = unsigned(CMapFile::Int(m_node, "id"));
    if (CMapFile::Has(m_node, "channelType"))
        m_kind = CMapFile::Int(m_node, "channelType");
    COrgDataStore* store = COrgDataStore::GetInstance();
    DEVICE_INFO* device = store->GetDeviceInfo(int(devId));
    QString deviceName = QString::number(devId);
    QString channelName;
    if (device) {
        deviceName = QString::fromUtf8(device->DevName[0] ? device->DevName : device->Adress);
        VG_CHANNELNAME_CFG names{};
        // The last index allowed is 63, and qstrnlen bounds the read for a name that fills its
        // array without a terminating zero.
        if (n - 1 >= 0 && n - 1 < 64 && store->GetChannelNames(int(devId), names) == 0)
            channelName = QString::fromUtf8(names.Channels[n - 1].Name,
                                            int(qstrnlen(names.Channels[n - 1].Name, sizeof(names.Channels[0].Name))));
        device->Release();
    }
    const QString alarm = EMapText(LANGKEY("Emap.Alarm Channel"));
    QString label;
    // A known device named Gate whose channel 3 is called Door gives Gate:4:Door for video; other
    // kinds put the alarm text before the number. An unknown device shows its id and has no
    // channel name.
    if (m_kind == kVideo)
        label = device ? QStringLiteral("%1:%2:%3").arg(deviceName).arg(n).arg(channelName)
                       : QStringLiteral("%1:%2").arg(deviceName).arg(n);
    else
        label = device ? QStringLiteral("%1:%2%3:%4").arg(deviceName, alarm).arg(n).arg(channelName)
                       : QStringLiteral("%1:%2%3").arg(deviceName, alarm).arg(n);
    SetLabel(label);
}

void CMapLabelItem::SetLabel(const QString& label)
{
    // The scene must be told before the width changes, because boundingRect depends on it.
    prepareGeometryChange();
    m_label = label;
    m_labelWidth = m_metrics->horizontalAdvance(m_label);
    update();
}

int CMapLabelItem::LabelWidth() const
{
    return m_labelWidth;
}

QRectF CMapLabelItem::boundingRect() const
{
    return QRectF(-10, -21, LabelWidth() + 40, 26);
}

QPainterPath CMapLabelItem::shape() const
{
    // Hits are tested against the ellipse inside the bounding rectangle, so its corners do not
    // react to the mouse.
    QPainterPath path;
    path.addEllipse(boundingRect());
    return path;
}

QRectF CMapLabelItem::GetTextRect() const
{
    return QRectF(12, -20, LabelWidth(), 21);
}

QRectF CMapLabelItem::GetCloseRect() const
{
    // Outside edit mode the rectangle is empty and contains no point, so a press there counts as
    // an ordinary click.
    return m_editable ? QRectF(LabelWidth() + 10, -18, 16, 16) : QRectF();
}

void CMapLabelItem::DrawPicture(QPainter* painter, const QString& path)
{
    // Every hot spot of a map paints the same few pictures.
    static QHash<QString, QPixmap> pictures;
    auto it = pictures.find(path);
    if (it == pictures.end())
        it = pictures.insert(path, QPixmap(path));
    painter->drawPixmap(GetIconPos(), *it);
}

void CMapLabelItem::DrawIcon(QPainter* painter)
{
    DrawPicture(painter, EMapSkinPath(m_kind == kVideo ? "/Emap/map_camera.png" : "/Emap/map_Alarm.png"));
}

void CMapLabelItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const QRectF plate = boundingRect().adjusted(1, 1, -4, -4);
    painter->setPen(QPen(Qt::black));
    painter->setBrush(QBrush(Qt::black));
    painter->setOpacity(0.6);
    // Shifting the painter before the plate is drawn moves the icon, text and close picture with
    // it.
    if (option->state & QStyle::State_Sunken)
        painter->translate(2, 2);
    else if (option->state & QStyle::State_MouseOver)
        painter->translate(-2, -2);
    painter->drawRoundedRect(plate, 3, 3, Qt::AbsoluteSize);
    painter->setOpacity(1.0);
    DrawIcon(painter);
    painter->setPen(QColor(Qt::GlobalColor(m_textColor)));
    painter->drawText(GetTextRect(), Qt::AlignLeft | Qt::AlignVCenter, m_label);
    if (m_editable && (option->state & QStyle::State_MouseOver)) {
        static QHash<QString, QPixmap> closes;
        const QString path = CGlobalContext::GetInstance()->GetTreeIconPath(QStringLiteral("close_white"));
        auto it = closes.find(path);
        if (it == closes.end())
            it = closes.insert(path, QPixmap(path));
        painter->drawPixmap(GetCloseRect().topLeft(), *it);
    }
}

void CMapLabelItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    // The close picture shows only under the mouse, so leaving must repaint the plate.
    update(boundingRect());
    QGraphicsWidget::hoverLeaveEvent(event);
}

void CMapLabelItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Accepting makes this item the mouse grabber, so the moves and the release reach it.
    event->accept();
    if (event->button() == Qt::LeftButton) {
        if (GetCloseRect().contains(event->pos().toPoint())) {
            // ConnectToScene ties this signal to the scene's removeItem slot, so no member is
            // touched after it.
            emit itemRmoved(m_index);
            return;
        }
        m_pressed = m_editable;
        m_pressPos = pos();
        m_pressScenePos = event->scenePos();
        emit Clicked();
        emit Clicked(m_index);
        emit Clicked(static_cast<void*>(this));
    } else if (event->button() == Qt::RightButton) {
        emit RClicked();
        emit RClicked(m_index);
        emit RClicked(static_cast<void*>(this));
    }
}

void CMapLabelItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // Works from the whole scene distance since the press: an item at x 100 pressed at 105 goes to
    // 120 when the mouse reaches 125.
    if (m_editable && m_pressed)
        setPos(m_pressPos + (event->scenePos() - m_pressScenePos));
}

void CMapLabelItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    m_pressed = false;
    if (m_editable && event->button() == Qt::LeftButton) {
        m_node->SetAttribute("posx", qRound(pos().x()));
        m_node->SetAttribute("posy", qRound(pos().y()));
        emit itemMoved();
    }
    update();
}

void CMapLabelItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit DoubleClicked();
        emit DoubleClicked(m_index);
        emit DoubleClicked(static_cast<void*>(this));
    }
    update();
}

void CMapLabelItem::ConnectToScene()
{
    auto* target = qobject_cast<CMapScene*>(scene());
    if (!target)
        return;
    // Calling this twice would connect everything twice and repeat the signals.
    connect(this, SIGNAL(Clicked()), target, SIGNAL(itemClicked()));
    connect(this, SIGNAL(Clicked(int)), target, SIGNAL(itemClicked(int)));
    connect(this, SIGNAL(Clicked(void*)), target, SIGNAL(itemClicked(void*)));
    connect(this, SIGNAL(DoubleClicked()), target, SIGNAL(itemDoubleClicked()));
    connect(this, SIGNAL(DoubleClicked(int)), target, SIGNAL(itemDoubleClicked(int)));
    connect(this, SIGNAL(DoubleClicked(void*)), target, SIGNAL(itemDoubleClicked(void*)));
    connect(this, SIGNAL(RClicked()), target, SIGNAL(itemRClicked()));
    connect(this, SIGNAL(RClicked(int)), target, SIGNAL(itemRClicked(int)));
    connect(this, SIGNAL(RClicked(void*)), target, SIGNAL(itemClicked(void*)));
    connect(this, SIGNAL(itemRmoved(int)), target, SLOT(removeItem(int)));
    connect(this, SIGNAL(itemMoved()), target, SIGNAL(itemChanged()));
}

void CMapLabelItem::RemoveNode()
{
    if (!m_node)
        return;
    // RemoveChild also deletes the element; one without a parent is deleted directly. Clearing the
    // pointer afterwards makes a second call do nothing.
    if (TiXmlNode* parent = m_node->Parent())
        parent->RemoveChild(m_node);
    else
        delete m_node;
    m_node = nullptr;
}

void CMapLabelItem::start(int)
{
    start();
}

void CMapLabelItem::start()
{
    // A second start keeps the running timer, so stop has just one to kill.
    if (m_timerId == 0)
        m_timerId = startTimer(kBlinkMs, Qt::CoarseTimer);
}

void CMapLabelItem::stop(int)
{
    stop();
}

void CMapLabelItem::stop()
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    m_textColor = Qt::white;
    update();
}

void CMapLabelItem::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
        return QGraphicsWidget::timerEvent(event);
    // From white the first tick gives yellow, then green and yellow take turns.
    m_textColor = m_textColor == Qt::yellow ? Qt::green : Qt::yellow;
    update();
}
