#pragma once
// The view that shows the e-map: one CMapScene per SCENE element of map.info, one shown at a time,
// zoomed and panned by the control panel, the wheel and hand dragging, with the navigator in step.
// It turns drops of device channels and of map pictures into hot spots, blinks the hot spot of a
// running alarm and opens a camera hot spot's live video in the pop-up beside the pointer.

#include <QGraphicsView>
#include <QMap>
#include <QPoint>
#include <QPointF>

#include <memory>

#include "Ui_ContralPanel.h"

class CMapScene;
class QMimeData;
class CThumbnail;
class CViewDialog;
class QGraphicsWidget;
class TiXmlElement;

class CMapView : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr int kZoomStart = 50;
    static constexpr double kZoomStep = 1.125;
    static constexpr int kPanStep = 50;

    CMapView(bool editable, QWidget* parent = nullptr);
    ~CMapView() override;

    void InitView();
    void SetMapInfo(TiXmlElement* mapInfo, TiXmlElement* imgInfo);
    void ClearMaps();
    TiXmlElement* GetMapSource(int mapId) const;
    void SetWndIndex(int index);
    int WndIndex() const { return m_wndIndex; }

    void ShowMapScene(int mapId);
    void RemoveMapScene(int mapId);
    void RemoveInvalidDevices();

    bool AddMapItem(TiXmlElement* element, int x, int y);
    bool AddMapItem(TiXmlElement* element, const QPoint& point) { return AddMapItem(element, point.x(), point.y()); }

    void CenterOnPoint(const QPoint& point) { CenterOnPoint(point.x(), point.y()); }
    void CenterOnPoint(double x, double y);

    // Read by the pages and the tests.
    CMapScene* CurrentMap() const { return m_currentMap; }
    const QMap<int, CMapScene*>& Maps() const { return m_maps; }
    QPoint Center() const { return m_center; }
    int Zoom() const { return int(m_zoom); }
    int ShownHotSpot() const { return m_shownHotSpot; }
    CThumbnail* Thumbnail() const { return m_thumbnail; }
    CViewDialog* PopUp() const { return m_popup; }
    const Ui_ContralPanel& Panel() const { return *m_form; }

public slots:
    int setMapScene(TiXmlElement* nodeInfo, bool bNew = true, bool bset = true);
    bool switchMapScene(TiXmlElement* mapSource);
    bool switchMapScene(CMapScene* scene, QPointF center);
    bool switchMapScene(int ID, QPointF center);
    void on_moveCenterUp();
    void on_moveCenterRight();
    void on_moveCenterDown();
    void on_moveCenterLeft();
    void translateto(QPoint point);
    void on_zoomLarger();
    void on_zoomSmaller();
    void on_zoomChanged(int val);
    void on_emapAlarm(ulong lDevId, int nChannel, int nType, int Status);
    void AllAlarmMiss(ulong lDevId);
    void openview(int index);

signals:
    void mapChanged();
    void zoomChanged(int zoom);
    void itemClicked(int key);
    void itemClicked(void* item);
    void itemRClicked(int key);
    void itemRClicked(void* item);
    void itemDoubleClicked(int key);
    void itemDoubleClicked(void* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The pop-up belongs to the page: it hides with it, and its video ends when the page closes.
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Ends the pop-up's video and hides it.
    void ClosePopUp();
    // False once the page is no longer a tab of any window (closed), or its own window is closed.
    bool PageIsOpen() const;
    void ShowScene(CMapScene* scene);
    void CenterOnPicture();
    void UpdateThumbnail();
    void ConnectScene(CMapScene* scene);
    double Scale() const;
    void DropTreeItem(const QMimeData* mime, const QPoint& at);
    void DropMapSource(const QMimeData* mime, const QPoint& at);
    void StartBlink(CMapScene* scene, QGraphicsWidget* item);
    void StopBlink(CMapScene* scene, QGraphicsWidget* item);
    // Opens the camera of `key` in the pop-up's video window when its device is logged in.
    void OpenVideo(int key);

    std::unique_ptr<Ui_ContralPanel> m_form;
    double m_zoom = kZoomStart;
    QMap<int, CMapScene*> m_maps;
    QPixmap* m_picture = nullptr;
    QWidget* m_panel = nullptr;
    CThumbnail* m_thumbnail = nullptr;
    TiXmlElement* m_mapInfo = nullptr;
    TiXmlElement* m_imgInfo = nullptr;
    QPoint m_pressPos;
    bool m_editable;
    CMapScene* m_currentMap = nullptr;
    QPoint m_center;
    int m_wndIndex = 0;
    int m_shownHotSpot = -1;
    bool m_popUpHiddenWithPage = false;
    CViewDialog* m_popup = nullptr;
};
