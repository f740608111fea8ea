/*
 * Keeps a small picture of the map and a frame polygon in step with the view's zoom and pan.
 * SetPicture fixes the two scales from map to thumbnail pixels; translate and updateItems multiply
 * by them, and Pick divides by them to send a position back through translateto. Picture and dots
 * are cached in one pixmap, which paintEvent draws under the frame. SetAspect has to run before
 * SetPicture, because the scales use the height it sets.
 */
#include "CThumbnail.h"

#include <QAbstractScrollArea>
#include <QGraphicsWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

CThumbnail::CThumbnail(QWidget* parent) : QWidget(parent)
{
    Reset();
}

CThumbnail::~CThumbnail() = default;

void CThumbnail::Reset()
{
    setFixedSize(15, 15);
    m_width = 200;
    m_height = 150;
    m_picture = QPixmap();
    m_ratio = m_xScale = m_yScale = 1.0;
    m_frame[0] = QPoint(0, 0);
    m_frame[1] = QPoint(m_width, 0);
    m_frame[2] = QPoint(m_width, m_height);
    m_frame[3] = QPoint(0, m_height);
    m_framePos = QPoint(0, 0);
    m_points.clear();
    m_composed = QPixmap();
    // Reset runs again for each null picture; the test keeps it from creating and connecting a
    // second button.
    if (!m_showHide) {
        m_showHide = new QToolButton(this);
        m_showHide->setObjectName(QStringLiteral("m_showHide"));
        m_showHide->setCheckable(true);
        m_showHide->setFixedSize(15, 15);
        m_showHide->setChecked(false);
        connect(m_showHide, SIGNAL(clicked(bool)), this, SLOT(showHide(bool)));
    }
    update();
}

void CThumbnail::SetPicture(const QPixmap& picture)
{
    if (picture.isNull()) {
        Reset();
        return;
    }
    m_picture = picture.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The picture is stretched to fit, so each axis has its own scale: a map of 800 x 600 on 200 x
    // 150 gives 0.25 for both.
    m_xScale = double(m_width) / picture.width();
    m_yScale = double(m_height) / picture.height();
    m_composed = QPixmap();
    update();
}

// The ratio is height over width, 0.75 giving 150; m_ratio is something else, the zoom.
void CThumbnail::SetAspect(double ratio)
{
    m_height = int(m_width * ratio);
}

QPoint CThumbnail::MapToThumb(const QPoint& mapPoint) const
{
    return QPoint(int(mapPoint.x() * m_xScale), int(mapPoint.y() * m_yScale));
}

// At zoom 2 a 200 x 150 thumbnail gets a frame of 100 x 75; below 1 the frame surrounds all of it.
// The frame's place changes only in translate, which centres with the corner set here.
void CThumbnail::scaled(double zoom)
{
    if (m_picture.isNull())
        return;
    m_ratio = zoom;
    if (zoom < 1) {
        m_frame[1] = QPoint(m_width, 0);
        m_frame[2] = QPoint(m_width, m_height);
        m_frame[3] = QPoint(0, m_height);
    } else {
        const int w = int(m_width / zoom);
        const int h = int(m_height / zoom);
        m_frame[1] = QPoint(w, 0);
        m_frame[2] = QPoint(w, h);
        m_frame[3] = QPoint(0, h);
    }
    m_frame[0] = QPoint(0, 0);
    update();
}

// Takes the map point at the view's centre. With scales of 0.25 and zoom 2, (400, 300) puts the
// frame at (50, 38): 100 - 50 and 75 - 37, the halves being integer divisions.
void CThumbnail::translate(int x, int y)
{
    if (m_ratio >= 1 && !m_picture.isNull())
        m_framePos = QPoint(int(x * m_xScale - m_frame[2].x() / 2), int(y * m_yScale - m_frame[2].y() / 2));
    else
        m_framePos = QPoint(0, 0);
    update();
}

void CThumbnail::translate(QPoint pos)
{
    translate(pos.x(), pos.y());
}

void CThumbnail::showHide(bool show)
{
    if (show) {
        // The frame's right and bottom edges are drawn at m_width and m_height, which need one
        // more pixel each way.
        setFixedSize(m_width + 1, m_height + 1);
    } else {
        setFixedSize(15, 15);
        // Hidden and shown again, so only the button is left on screen.
        hide();
        QWidget::show();
    }
}

void CThumbnail::updateItems(QMap<int, QGraphicsWidget*>& items)
{
    m_points.clear();
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        if (it.value())
            m_points.append(MapToThumb(it.value()->pos().toPoint()));
    // The cache is otherwise rebuilt only for a new size, so changed dots would stay unseen.
    m_composed = QPixmap();
    update();
}

void CThumbnail::Pick(const QPoint& pos)
{
    emit translateto(QPoint(qRound(pos.x() / m_xScale), qRound(pos.y() / m_yScale)));
}

void CThumbnail::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Pick(event->pos());
}

void CThumbnail::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        Pick(event->pos());
}

void CThumbnail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, Composed());
    painter.translate(m_framePos);
    painter.setPen(Qt::green);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(m_frame, 4);
}

// Comparing sizes makes folding and unfolding rebuild the cache.
const QPixmap& CThumbnail::Composed()
{
    if (!m_composed.isNull() && m_composed.size() == size())
        return m_composed;
    m_composed = QPixmap(size());
    m_composed.fill(Qt::transparent);
    QPainter painter(&m_composed);
    if (!m_picture.isNull())
        painter.drawPixmap(0, 0, m_width, m_height, m_picture);
    painter.setPen(QPen(Qt::red, 3));
    for (const QPoint& point : m_points)
        painter.drawEllipse(point, 3, 3);
    return m_composed;
}

void CThumbnail::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    auto* area = qobject_cast<QAbstractScrollArea*>(parentWidget());
    QWidget* viewport = area ? area->viewport() : parentWidget();
    if (viewport)
        move(viewport->width() - width(), viewport->height() - height());
}
