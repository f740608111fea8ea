#pragma once
// The e-map page of the main window: the operator adds map pictures, opens a picture as a map,
// places cameras from the device tree and links to other maps on it, moves and removes them, and
// saves everything to map.info; a successful save makes the viewer reload.

#include <QWidget>

#include <memory>

#include <tinyxml.h>

#include "CMapFile.h"

class CListWidgetWithDrag;
class CLoginDeviceTree;
class CMapView;
class CMyListWidgetItem;
class QLineEdit;
class QListWidgetItem;
class QPushButton;
class QVBoxLayout;

class CEMapEditPage : public QWidget {
    Q_OBJECT
public:
    explicit CEMapEditPage(QWidget* parent = nullptr);
    ~CEMapEditPage() override;

    // Makes the IMG entry of a picture the dialog copied into the maps folder; true when it got a tile.
    bool AddMapSource(const QString& file, const QString& name, const QString& description);
    // Writes map.info; true on success.
    bool Save();
    // Before the page is left: with unsaved edits asks whether to save them; OK saves as the save
    // button does, anything else goes back to map.info as Recover does.
    void AskToSaveChanges();

    CMapView* MapView() const { return m_mapView; }
    CListWidgetWithDrag* MapSourceList() const { return m_mapSourceList; }
    CLoginDeviceTree* DeviceTree() const { return m_deviceTree; }
    QLineEdit* MapName() const { return m_leMapName; }
    TiXmlDocument& Document() { return *m_document; }
    int IdCounter() const { return m_idCounter; }
    bool Changed() const { return m_changed; }
    void SetCtrlHeld(bool held) { m_ctrlHeld = held; }

signals:
    void sig_updateMap();

public slots:
    void slot_delDevice(long, long);
    void on_newMapSource_clicked();
    void on_saveBtn_clicked();
    void on_clearBtn_clicked();
    void on_backBtn_clicked();
    void on_cancelBtn_clicked();
    void on_mapSourceList_itemActivated(QListWidgetItem* item);
    void mapItemClicked(void* item);
    void switchMapScene(TiXmlElement* pMapSource);
    void listItemRclicked(CMyListWidgetItem* item);
    void removeMapSource();
    void onMapChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void BuildForm();
    void SetTexts();
    void loadMapFile();
    void LoadMapSources();
    void ShowMapOf(TiXmlElement* source, const char* noNameKey);
    void PostOperationLog();
    void ConnectToMainWindow();

    CLoginDeviceTree* m_deviceTree = nullptr;
    CMapView* m_mapView = nullptr;
    std::unique_ptr<TiXmlDocument> m_document;
    CMapFile m_file;
    TiXmlElement* m_pictures = nullptr;
    TiXmlElement* m_idElement = nullptr;
    TiXmlElement* m_maps = nullptr;
    bool m_ctrlHeld = false;
    int m_idCounter = CMapFile::kFirstGlobalId;
    bool m_changed = false;

    QLineEdit* m_leMapName = nullptr;
    QVBoxLayout* m_mapviewLayout = nullptr;
    QPushButton* m_newMapSource = nullptr;
    CListWidgetWithDrag* m_mapSourceList = nullptr;
    QPushButton* m_saveBtn = nullptr;
    QPushButton* m_clearBtn = nullptr;
    QPushButton* m_backBtn = nullptr;
    QPushButton* m_cancelBtn = nullptr;
    QList<QWidget*> m_labels;
};
