/*
 * Edits the e-map document: picture tiles in a list, the chosen map in an editable view, and a
 * device tree to drag from. Tiles, view and section pointers all refer to elements of the one
 * document the page owns, so they must be dropped or renewed whenever it is replaced. Loading
 * fills the list and creates the view, and edits set m_changed. Saving writes the document and
 * tells the viewer to reload, while recovering drops the view and reads the file again.
 */
#include "CEMapEditPage.h"

#include <algorithm>

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

#include "CEMapDlg.h"
#include "CEditMapSources.h"
#include "CListWidgetWithDrag.h"
#include "CMapLabelItem.h"
#include "CMapScene.h"
#include "CMapView.h"
#include "CMyListWidgetItem.h"
#include "EMapText.h"
#include "widgets/CHintDialog.h"
#include "widgets/CInformation.h"
#include "widgets/CLoginDeviceTree.h"
#include "widgets/CMainWindowLink.h"
#include "widgets/CSkinStyleSheet.h"

namespace {

// Makes a button without a caption; SetTexts fills that in. The object name is what style sheet
// rules can select it by.
QPushButton* BarButton(QWidget* parent, const char* name, int w, int h)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(w, h);
    return button;
}

}  // namespace

// The order matters: BuildForm creates the list and the layout that loadMapFile fills, and the id
// counter gets its start value before the load, which replaces it when the file has its own.
CEMapEditPage::CEMapEditPage(QWidget* parent) : QWidget(parent)
{
    BuildForm();
    m_idCounter = CMapFile::kFirstGlobalId;
    loadMapFile();
    SetTexts();
    // Cleared after the load, so the page starts with nothing to save.
    m_ctrlHeld = m_changed = false;
    setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/e-mapsheet.qss")));
    ConnectToMainWindow();
}

CEMapEditPage::~CEMapEditPage()
{
    delete m_mapView;   // its scenes and items refer into the document, which goes next
    m_mapView = nullptr;
}

void CEMapEditPage::BuildForm()
{
    setObjectName(QStringLiteral("CEMapEditPage"));
    auto* page = new QHBoxLayout(this);
    m_deviceTree = new CLoginDeviceTree(this, 1);
    m_deviceTree->setObjectName(QStringLiteral("m_deviceTreeWidget"));
    m_deviceTree->setFixedWidth(230);
    m_deviceTree->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_deviceTree->SetDragEnabled(true);
    page->addWidget(m_deviceTree);

    auto* area = new QVBoxLayout;
    // Holds the name row for now; loadMapFile puts the map view below it, and does so again after
    // a recover.
    m_mapviewLayout = new QVBoxLayout;
    m_mapviewLayout->setObjectName(QStringLiteral("mapviewLayout"));
    auto* nameRow = new QHBoxLayout;
    auto* nameLabel = new QLabel(this);
    nameLabel->setObjectName(QStringLiteral("labName"));
    m_leMapName = new QLineEdit(this);
    m_leMapName->setObjectName(QStringLiteral("m_leMapName"));
    // The field only displays the name of the shown map.
    m_leMapName->setEnabled(false);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_leMapName, 1);
    m_mapviewLayout->addLayout(nameRow);
    area->addLayout(m_mapviewLayout, 1);

    auto* previewRow = new QHBoxLayout;
    auto* preview = new QLabel(this);
    preview->setObjectName(QStringLiteral("labPreview"));
    QFont bold = preview->font();
    bold.setBold(true);
    bold.setPointSize(10);
    preview->setFont(bold);
    auto* hint = new QLabel(this);
    hint->setObjectName(QStringLiteral("labHint"));
    QFont small = hint->font();
    small.setPointSize(9);
    hint->setFont(small);
    m_newMapSource = BarButton(this, "newMapSource", 86, 23);
    previewRow->addWidget(preview);
    previewRow->addWidget(hint, 1);
    previewRow->addWidget(m_newMapSource);
    area->addLayout(previewRow);

    m_mapSourceList = new CListWidgetWithDrag(this);
    m_mapSourceList->setObjectName(QStringLiteral("mapSourceList"));
    m_mapSourceList->setFixedHeight(140);
    m_mapSourceList->setViewMode(QListView::IconMode);
    m_mapSourceList->setIconSize(QSize(CMyListWidgetItem::kIconWidth, CMyListWidgetItem::kIconHeight));
    // Without wrapping the tiles stay in a single row that scrolls sideways within the fixed
    // height.
    m_mapSourceList->setWrapping(false);
    m_mapSourceList->setMovement(QListView::Static);
    m_mapSourceList->setSpacing(12);
    m_mapSourceList->setResizeMode(QListView::Adjust);
    m_mapSourceList->setDragEnabled(false);
    area->addWidget(m_mapSourceList);

    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    m_saveBtn = BarButton(this, "saveBtn", 100, 24);
    m_clearBtn = BarButton(this, "clearBtn", 100, 24);
    m_backBtn = BarButton(this, "backBtn", 100, 24);
    m_cancelBtn = BarButton(this, "cancelBtn", 100, 24);
    m_cancelBtn->hide();
    for (QPushButton* button : {m_saveBtn, m_clearBtn, m_backBtn, m_cancelBtn})
        bar->addWidget(button);
    area->addLayout(bar);
    page->addLayout(area, 1);
    // SetTexts addresses these labels by position: name, preview, hint.
    m_labels = {nameLabel, preview, hint};

    // The slots are connected by hand although their names follow Qt's on_object_signal pattern.
    // Calling connectSlotsByName as well would run them twice per click.
    connect(m_newMapSource, SIGNAL(clicked()), this, SLOT(on_newMapSource_clicked()));
    connect(m_saveBtn, SIGNAL(clicked()), this, SLOT(on_saveBtn_clicked()));
    connect(m_clearBtn, SIGNAL(clicked()), this, SLOT(on_clearBtn_clicked()));
    connect(m_backBtn, SIGNAL(clicked()), this, SLOT(on_backBtn_clicked()));
    connect(m_cancelBtn, SIGNAL(clicked()), this, SLOT(on_cancelBtn_clicked()));
    connect(m_mapSourceList, SIGNAL(itemActivated(QListWidgetItem*)), this,
            SLOT(on_mapSourceList_itemActivated(QListWidgetItem*)));
}

void CEMapEditPage::SetTexts()
{
    static_cast<QLabel*>(m_labels[0])->setText(EMapText(LANGKEY("Emap.Name")));
    static_cast<QLabel*>(m_labels[1])->setText(EMapText(LANGKEY("Emap.Preview")));
    static_cast<QLabel*>(m_labels[2])->setText(
        QStringLiteral("(%1)").arg(EMapText(LANGKEY("Emap.Please drag the picture to emap for adding hot point"))));
    m_newMapSource->setText(EMapText(LANGKEY("Emap.Add picture")));
    // 86 pixels, or what the text and the button's padding need.
    m_newMapSource->ensurePolished();
    // A text 50 pixels wide needs 80 and gets the minimum of 86; one of 70 pixels gets 100.
    m_newMapSource->setFixedWidth(
        std::max(86, m_newMapSource->fontMetrics().horizontalAdvance(m_newMapSource->text()) + 30));
    m_saveBtn->setText(EMapText(LANGKEY("Emap.Save")));
    m_clearBtn->setText(EMapText(LANGKEY("Emap.Clear")));
    m_backBtn->setText(EMapText(LANGKEY("Emap.Recover")));
    m_cancelBtn->setText(EMapText(LANGKEY("Emap.Cancel")));
}

// Without a main window none of these connections is made, the context menu of the tiles included.
// Unique connections keep a repeated call from doubling them.
void CEMapEditPage::ConnectToMainWindow()
{
    QObject* main = CMainWindowLink::Get();
    if (!main)
        return;
    // The viewer is linked only if it already exists below the main window at this moment, so it
    // has to be created before this page.
    if (auto* viewer = main->findChild<CEMapDlg*>())
        connect(this, SIGNAL(sig_updateMap()), viewer, SLOT(onUpdateMap()), Qt::UniqueConnection);
    connect(main, SIGNAL(sig_DelDevice(long, long)), this, SLOT(slot_delDevice(long, long)), Qt::UniqueConnection);
    connect(m_mapSourceList, SIGNAL(itemRclicked(CMyListWidgetItem*)), this, SLOT(listItemRclicked(CMyListWidgetItem*)),
            Qt::UniqueConnection);
}

// Both callers arrive without a map view: the constructor, and on_backBtn_clicked, which deletes
// it first. So no view is left that refers into the document replaced here.
void CEMapEditPage::loadMapFile()
{
    // The tiles go first because they hold elements of the old document.
    m_mapSourceList->clear();
    m_document = std::make_unique<TiXmlDocument>();
    m_file.Load(*m_document);
    LoadMapSources();
    if (!m_mapView) {
        m_mapView = new CMapView(true, this);
        m_mapView->SetMapInfo(m_maps, m_pictures);
        m_mapviewLayout->addWidget(m_mapView, 1);
        m_mapView->SetWndIndex(0);
        // Connected after the lists are set, so nothing the view emits during that step marks the
        // page as changed.
        connect(m_mapView, SIGNAL(itemClicked(void*)), this, SLOT(mapItemClicked(void*)));
        connect(m_mapView, SIGNAL(mapChanged()), this, SLOT(onMapChanged()));
    }
}

// Finds the three sections again in the newly loaded document; the earlier pointers went with the
// old one. A picture for which no tile can be made is left out of the list.
void CEMapEditPage::LoadMapSources()
{
    m_pictures = CMapFile::Section(*m_document, "IMGINFO");
    for (TiXmlElement* e = m_pictures ? m_pictures->FirstChildElement("IMG") : nullptr; e; e = e->NextSiblingElement())
        if (CMyListWidgetItem* tile = CMyListWidgetItem::Make(e))
            m_mapSourceList->addItem(tile);
    m_idElement = CMapFile::Section(*m_document, "GlobalID");
    // Without a GlobalID section the counter keeps its present value, and AddMapSource creates the
    // section with the first new picture.
    if (m_idElement)
        m_idCounter = CMapFile::Int(m_idElement, "id");
    m_maps = CMapFile::Section(*m_document, "MAPINFO");
}

void CEMapEditPage::on_newMapSource_clicked()
{
    CEditMapSources dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    AddMapSource(dialog.PictureFile(), dialog.Name(), dialog.Description());
}

// Enters a picture into the document and the tile list, and creates the sections it needs.
// LinkEndChild hands a new element to the document without copying it, so nothing is deleted here
// and the pointers stay usable.
bool CEMapEditPage::AddMapSource(const QString& file, const QString& name, const QString& description)
{
    // A hand-made file may lack the lists: they are added, so the new picture is kept.
    TiXmlElement* root = m_document->FirstChildElement();
    // Noted before the lists are created, because afterwards both pointers are set. The view needs
    // the new pointers only if one was missing.
    const bool listsMissing = !m_pictures || !m_maps;
    if (!m_pictures)
        m_pictures = static_cast<TiXmlElement*>(root->LinkEndChild(new TiXmlElement("IMGINFO")));
    if (!m_maps)
        m_maps = static_cast<TiXmlElement*>(root->LinkEndChild(new TiXmlElement("MAPINFO")));
    if (listsMissing)
        m_mapView->SetMapInfo(m_maps, m_pictures);
    // With the counter at 1000 and pictures 1003 and 1007, the loop raises it to 1007 and the new
    // picture gets 1008.
    if (!m_idElement) {
        m_idElement = static_cast<TiXmlElement*>(root->LinkEndChild(new TiXmlElement("GlobalID")));
        // Ids already given out stay taken.
        for (TiXmlElement* e = m_pictures->FirstChildElement(); e; e = e->NextSiblingElement())
            m_idCounter = qMax(m_idCounter, CMapFile::Int(e, "id"));
    }
    // The counter holds the last id given out, so it is raised before use and then written back to
    // GlobalID. With 12 stored, the new picture is 13 and so is the stored value. Ids are not
    // reused after a removal.
    ++m_idCounter;
    auto* element = new TiXmlElement("IMG");
    element->SetAttribute("id", m_idCounter);
    element->SetAttribute("name", name.toUtf8().constData());
    element->SetAttribute("image", file.toUtf8().constData());
    element->SetAttribute("desc", description.toUtf8().constData());
    element->SetAttribute("parentid", 0);
    m_pictures->LinkEndChild(element);
    m_idElement->SetAttribute("id", m_idCounter);
    CMyListWidgetItem* tile = CMyListWidgetItem::Make(element);
    if (!tile)
        return false;
    m_mapSourceList->addItem(tile);
    m_changed = true;
    return true;
}

// The cast relies on the list holding nothing but CMyListWidgetItem tiles, the only kind this page
// adds.
void CEMapEditPage::on_mapSourceList_itemActivated(QListWidgetItem* item)
{
    if (auto* tile = static_cast<CMyListWidgetItem*>(item))
        switchMapScene(tile->Element());
}

// Opens the map of a picture by giving the view a new SCENE element that carries just the
// picture's id, and shows the picture's name above it. An unnamed picture shows the text of
// noNameKey instead. The callers pass two different text keys that differ in the case of one
// letter, so they are not interchangeable.
void CEMapEditPage::ShowMapOf(TiXmlElement* source, const char* noNameKey)
{
    auto* scene = new TiXmlElement("SCENE");
    scene->SetAttribute("id", CMapFile::Int(source, "id"));
    m_mapView->switchMapScene(scene);
    const QString name = CMapFile::Text(source, "name");
    m_leMapName->setText(name.isEmpty() ? EMapText(noNameKey) : name);
}

void CEMapEditPage::switchMapScene(TiXmlElement* pMapSource)
{
    if (!CMapFile::Has(pMapSource, "id"))
        return;
    ShowMapOf(pMapSource, LANGKEY("Emap.get map's name failed!"));
}

// A link to another map opens only while Ctrl is held; a plain click leaves the current map in
// place for editing. If the linked picture is gone, the user is asked, and on confirmation the
// link is taken off the map.
void CEMapEditPage::mapItemClicked(void* item)
{
    auto* hotSpot = static_cast<CMapLabelItem*>(item);
    if (!m_ctrlHeld || !hotSpot || hotSpot->Kind() != CMapLabelItem::kSubMap)
        return;
    const int id = CMapFile::Int(hotSpot->GetNode(), "id");
    if (TiXmlElement* source = m_mapView->GetMapSource(id)) {
        ShowMapOf(source, LANGKEY("Emap.Get map's name failed!"));
        return;
    }
    CInformation box(this);
    box.SetText(EMapText(LANGKEY("Tip.Map source error!")));
    box.ShowCancelButton();
    // A result of 1 means the box was confirmed. The current map is fetched after the box has
    // closed.
    if (box.exec() == 1 && m_mapView->CurrentMap())
        m_mapView->CurrentMap()->removeItem(static_cast<QGraphicsItem*>(hotSpot));
}

void CEMapEditPage::listItemRclicked(CMyListWidgetItem*)
{
    QMenu menu(this);
    menu.addAction(EMapText(LANGKEY("Emap.remove it")), this, SLOT(removeMapSource()));
    menu.exec(QCursor::pos());
}

// Removes the list's current picture in a fixed order: its map in the view, its element in the
// document, then its tile. The id must be read while the element exists, because RemoveChild also
// frees it.
void CEMapEditPage::removeMapSource()
{
    auto* tile = static_cast<CMyListWidgetItem*>(m_mapSourceList->currentItem());
    if (!tile)
        return;
    TiXmlElement* element = tile->Element();
    if (CMapFile::Has(element, "id"))
        m_mapView->RemoveMapScene(CMapFile::Int(element, "id"));
    if (element && element->Parent())
        element->Parent()->RemoveChild(element);
    // Deleting the item also takes it out of the list widget.
    delete tile;
}

// Empties the shown map only; other maps and the picture list stay.
void CEMapEditPage::on_clearBtn_clicked()
{
    if (CMapScene* map = m_mapView->CurrentMap()) {
        map->removeAll();
        m_changed = true;
    }
}

bool CEMapEditPage::Save()
{
    return m_file.Save(*m_document);
}

// The viewer reads the map from the file, so it is told only after a successful write. m_changed
// is cleared on that path alone, so a failed save still counts as unsaved.
void CEMapEditPage::on_saveBtn_clicked()
{
    auto* hint = new CHintDialog;
    if (!Save()) {
        // Nothing was written: the edits stay, and the log records no save.
        hint->SetHint(EMapText(LANGKEY("Emap.Failed to save the emap!")), CHintDialog::kText);
        hint->ShowHint();
        return;
    }
    emit sig_updateMap();
    hint->SetHint(EMapText(LANGKEY("Emap.save emap sucessfully!")), CHintDialog::kText);
    hint->ShowHint();
    m_changed = false;
    PostOperationLog();
}

void CEMapEditPage::PostOperationLog()
{
    // Starts zeroed, and the memcpy below copies no terminator: the zeros behind the copied bytes
    // end the text. At most 255 bytes are taken from it.
    Inner_Msg_t msg{};
    msg.msgId = 5;
    msg.msgKind = MsgKind_Notify;
    msg.param2 = 10;
    // The cast through uint32_t keeps the low 32 bits in a signed field: 3000000000 seconds is
    // stored as -1294967296, and casting back to uint32_t gives the time again.
    msg.value1 = int32_t(uint32_t(QDateTime::currentSecsSinceEpoch()));
    const QByteArray text = EMapText(LANGKEY("Emap.Edit emap configure!")).toUtf8();
    std::memcpy(msg.text1, text.constData(), size_t(qMin(text.size(), 255)));
    CGlobalContext::GetInstance()->PostMsg(msg);
}

// Drops unsaved edits by reading the file again, then reopens the map that was shown.
void CEMapEditPage::on_backBtn_clicked()
{
    CMapScene* shown = m_mapView->CurrentMap();
    if (!shown)
        return;
    // Read before the view is deleted, since the scene goes with it.
    const int id = shown->MapId();
    delete m_mapView;
    // loadMapFile creates a new view only when this pointer is null.
    m_mapView = nullptr;
    loadMapFile();
    m_mapView->ShowMapScene(id);
    // Cleared last, so that a change reported while the map is reopened does not count as an edit.
    m_changed = false;
}

// Does nothing without changes. Otherwise 1 from the box saves, and another result, closing the
// box included, takes the path of the recover button.
void CEMapEditPage::AskToSaveChanges()
{
    if (!m_changed)
        return;
    CInformation box;
    box.SetText(EMapText(LANGKEY("Emap.The map setting has changed,do you want to save now?")));
    box.ShowCancelButton();
    if (box.exec() == 1)
        on_saveBtn_clicked();
    else
        on_backBtn_clicked();
    m_changed = false;
}

void CEMapEditPage::on_cancelBtn_clicked() {}

// The ids are not used, as the view looks for the gone devices itself. If the view is deleted
// before the queued call runs, Qt drops the call.
void CEMapEditPage::slot_delDevice(long, long)
{
    // Told before the device leaves the data store: the map looks for gone devices once it has.
    if (m_mapView)
        QMetaObject::invokeMethod(m_mapView, &CMapView::RemoveInvalidDevices, Qt::QueuedConnection);
}

// The view reports its edits here, which is how changes to hot spots reach the question about
// saving.
void CEMapEditPage::onMapChanged()
{
    m_changed = true;
}

// Notes Ctrl for mapItemClicked and passes the event on, so normal key handling still takes place.
// A release event clears the note again.
void CEMapEditPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Control)
        m_ctrlHeld = true;
    QWidget::keyPressEvent(event);
}

void CEMapEditPage::keyReleaseEvent(QKeyEvent* event)
{
    m_ctrlHeld = false;
    QWidget::keyReleaseEvent(event);
}
