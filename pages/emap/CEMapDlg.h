#pragma once
// The e-map viewer: a tree of all maps with their cameras and sub-map links beside a read-only map
// view. It reads map.info and reloads it after each save of the edit page. Alarms with the e-map
// action and device logouts arrive from the logic-message pump thread and are queued to the GUI
// thread, where the view blinks the hot spot and switches to its map.

#include <QIcon>
#include <QList>

#include <tinyxml.h>

#include "CMapFile.h"
#include "widgets/CTitleDialog.h"

class CMapView;
class QHBoxLayout;
class QTreeWidget;
class QTreeWidgetItem;

class CEMapDlg : public CTitleDialog {
    Q_OBJECT
public:
    static constexpr int kKindRole = Qt::UserRole + 1;
    static constexpr int kIdRole = Qt::UserRole + 2;
    static constexpr int kPosXRole = Qt::UserRole + 3;
    static constexpr int kPosYRole = Qt::UserRole + 4;

    explicit CEMapDlg(QWidget* parent);
    ~CEMapDlg() override;

    // From any thread.
    void PostAlarm(ulong lDevId, int nChannel, int nType, int Status);
    void PostDeviceStatus(ulong lDevId);

    CMapView* MapView() const { return m_mapView; }
    QTreeWidget* StructureTree() const { return m_structureTree; }

signals:
    void sig_emapAlarm(ulong lDevId, int nChannel, int nType, int Status);

public slots:
    void onTreeItemClicked(QTreeWidgetItem* item);
    void onEmapAlarm(ulong lDevId, int nChannel, int nType, int Status);
    void onUpdateMap();
    void mapItemClicked(void* item);
    void slot_DelDevice(long lDevID, long lOrgID);
    void slot_DelGroupOrg(long lOrgID);

private:
    void LoadIcons();
    void loadMapFile();
    void InitMapView();
    void AddSceneItem(TiXmlElement* scene);
    QTreeWidgetItem* AddHotSpotItem(QTreeWidgetItem* parent, TiXmlElement* hotSpot);
    bool RemoveDeviceItems(QTreeWidgetItem* item, long devId);
    void RemoveDevices(long devId);

    QTreeWidget* m_structureTree = nullptr;
    QWidget* m_mapWidget = nullptr;
    QHBoxLayout* m_mapLayout = nullptr;
    CMapView* m_mapView = nullptr;
    TiXmlDocument m_document;
    CMapFile m_file;
    TiXmlElement* m_mapList = nullptr;
    QList<int> m_addedIds;
    QList<QIcon> m_icons;
    int m_sceneIcon = 0;
    int m_cameraIcon = 1;
};
