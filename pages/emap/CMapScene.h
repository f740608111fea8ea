#pragma once
// One map of the e-map: the map picture as background and the hot spots of one SCENE element of
// map.info, kept by hot-spot key. New hot spots are written into the document at once; removed ones
// leave it with their elements. The scene writes no file.

#include <QGraphicsScene>
#include <QMap>
#include <QPixmap>

class QGraphicsPixmapItem;
class QGraphicsWidget;
class TiXmlElement;

class CMapScene : public QGraphicsScene {
    Q_OBJECT
public:
    // How far a map reaches beyond each edge of its picture.
    static constexpr int kMargin = 500;

    CMapScene(QObject* parent, bool editable);
    ~CMapScene() override;

    QPixmap* SetBackground(const QString& fileName);
    QPixmap* GetBackground() { return &m_picture; }
    QMap<int, QGraphicsWidget*>* GetItems() { return &m_items; }
    TiXmlElement* SceneNode() const { return m_sceneNode; }

    void LoadScene(TiXmlElement* scene);
    bool AddMapItem(TiXmlElement* element, int x, int y);
    void RemoveInvalidDevices();
    void RemoveSceneNode();

    int MapId() const { return m_mapId; }
    void SetMapId(int id) { m_mapId = id; }
    int ViewMapId() const { return m_viewMapId; }
    void SetViewMapId(int id) { m_viewMapId = id; }
    int AlarmCount() const { return m_alarmCount; }
    void SetAlarmCount(int count) { m_alarmCount = count; }

public slots:
    void removeItem(int key);
    void removeItem(QGraphicsItem* item);
    void removeAll();

signals:
    void itemClicked();
    void itemClicked(int key);
    void itemClicked(void* item);
    void itemRClicked();
    void itemRClicked(int key);
    void itemRClicked(void* item);
    void itemDoubleClicked();
    void itemDoubleClicked(int key);
    void itemDoubleClicked(void* item);
    void itemChanged();
    void updateItems(QMap<int, QGraphicsWidget*>& items);

protected:
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    void WireLoaded(QGraphicsWidget* item);

    QPixmap m_picture;
    QGraphicsPixmapItem* m_background = nullptr;
    TiXmlElement* m_sceneNode = nullptr;
    QMap<int, QGraphicsWidget*> m_items;
    bool m_editable;
    int m_mapId = -1;
    int m_viewMapId = 0;
    int m_alarmCount = 0;
};
