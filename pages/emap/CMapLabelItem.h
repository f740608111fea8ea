#pragma once
// A hot spot of a device channel on a map: a translucent dark plate with a camera or alarm icon and
// a label of device, channel number and channel name. It is bound to its IDEV element of map.info,
// reports left, right and double clicks in three forms, blinks its label while an alarm runs and,
// on an editable map, can be dragged (writing posx and posy back) and removed by its close button.

#include <QGraphicsWidget>
#include <QPointF>

class QFontMetrics;
class TiXmlElement;

class CMapLabelItem : public QGraphicsWidget {
    Q_OBJECT
public:
    static constexpr int kBlinkMs = 400;
    enum Kind { kAlarmInput = 0, kVideo = 1, kSubMap = 2 };

    CMapLabelItem(TiXmlElement* node, bool editable, QGraphicsItem* parent = nullptr);
    ~CMapLabelItem() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget = nullptr) override;

    virtual TiXmlElement* GetNode() const { return m_node; }
    virtual void BuildLabel();
    virtual QPointF GetIconPos() const { return QPointF(-8, -18); }
    virtual QRectF GetTextRect() const;
    virtual QRectF GetCloseRect() const;
    virtual void DrawIcon(QPainter* painter);

    void ConnectToScene();
    void RemoveNode();

    int Index() const { return m_index; }
    void SetIndex(int key) { m_index = key; }
    int Kind() const { return m_kind; }
    QString Label() const { return m_label; }
    int TextColor() const { return m_textColor; }
    bool Blinking() const { return m_timerId != 0; }

public slots:
    void start(int loopCount);
    void start();
    void stop(int loopCount);
    void stop();

signals:
    void Clicked();
    void Clicked(int key);
    void Clicked(void* item);
    void RClicked();
    void RClicked(int key);
    void RClicked(void* item);
    void DoubleClicked();
    void DoubleClicked(int key);
    void DoubleClicked(void* item);
    void itemRmoved(int key);
    void itemMoved();

protected:
    void timerEvent(QTimerEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

    void SetLabel(const QString& label);
    void SetKind(int kind) { m_kind = kind; }
    void DrawPicture(QPainter* painter, const QString& path);
    int LabelWidth() const;

private:
    int m_index = 0;
    int m_kind = kAlarmInput;
    TiXmlElement* m_node;
    QFontMetrics* m_metrics;
    QString m_label;
    int m_labelWidth = 0;   // the scene asks for the bounding box far more often than the label changes
    bool m_pressed = false;
    bool m_editable;
    QPointF m_pressPos;
    QPointF m_pressScenePos;
    int m_textColor = Qt::white;
    int m_timerId = 0;
};
