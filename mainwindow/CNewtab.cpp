/*
 * Builds the launcher from three static tile tables and turns a click into the kind of page to
 * open. The constructor makes the three group frames first, then fills them, since AddTile needs
 * the layout and hover label that AddGroup returns. AddTile enters each usable button in two maps,
 * and the slots look up sender() there to find the text to show or the kind to emit. The page
 * opens nothing itself: it ends with sig_TabOpen.
 */
#include "mainwindow/CNewtab.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "widgets/CPictureToolButton.h"

CNewtab::CNewtab(QWidget* parent) : QWidget(parent)
{
    setObjectName("Cnewtab");
    resize(955, 722);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(this);
    outer->addWidget(body);
    auto* grid = new QGridLayout(body);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    // The group frames sit in column 1 at rows 1, 4 and 7. The expanding items in rows 0 and 8 and
    // in columns 0 and 2 share the spare room, which keeps the groups centred as the page grows;
    // the fixed items in rows 2 to 3 and row 6 hold the groups apart.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0, 8, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2, 8, 1);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 1, 2, 1);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed), 6, 1);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 8, 1);

    CInitLanguage* language = CInitLanguage::GetInstance();
    const Group operation = AddGroup("Operation", language->GetString("NewTab.Operation"), 1, grid);
    const Group search = AddGroup("Seach", language->GetString("NewTab.Seach"), 4, grid);
    const Group configuration = AddGroup("Configration", language->GetString("NewTab.Configration"), 7, grid);

    // The order in a table is the order on screen, left to right. The rights bits equal those in
    // CPageOpener::Allowed and must change together with them, or a tile could show for a page
    // that OpenInto then refuses.
    static const Tile operationTiles[] = {
        {"VideoWall", LANGKEY("NewTab.Video Wall"), "/Newtab/VideoWall.png", 0, 0, nullptr},
        {"LiveView", LANGKEY("NewTab.Live View"), "/Newtab/LiveView", TAB_LIVEVIEW, 0x8000,
         LANGKEY("NewTab.The channel group liveview operation. Here you can record, snapshot and realize PTZ operation.")},
        {"Intercom", LANGKEY("NewTab.Intercom"), "/Newtab/Intercom", 0, 0, nullptr},
        {"Access", LANGKEY("NewTab.Access"), "/Newtab/Access", 0, 0, nullptr},
        {"Event", LANGKEY("NewTab.Event"), "/Newtab/Event", TAB_EVENT, 0x2000,
         LANGKEY("NewTab.Real-time display device upload alarm information.")},
    };
    static const Tile searchTiles[] = {
        {"PeopleCounting", LANGKEY("NewTab.People Counting"), "/Newtab/PeopleCounting", 0, 0, nullptr},
        {"Playback", LANGKEY("NewTab.Playback"), "/Newtab/Playback", TAB_PLAYBACK, 0x4000,
         LANGKEY("NewTab.Search and playback remote video files of the channel group, and export operation.")},
        {"E_Map", LANGKEY("NewTab.E-Map"), "/Newtab/Map", TAB_EMAP, 0x0001, LANGKEY("NewTab.set E-Map")},
        {"Log", LANGKEY("NewTab.Log"), "/Newtab/Log", TAB_LOG, 0x0100,
         LANGKEY("NewTab.Log search. It is to search client log and device log.")},
    };
    static const Tile configurationTiles[] = {
        {"DevideCFG", LANGKEY("NewTab.Devide CFG"), "/Newtab/DeviceCFG", TAB_DEVICECFG, 0x0040,
         LANGKEY("NewTab.Configure the devices and channels.")},
        {"User", LANGKEY("NewTab.User"), "/Newtab/User2", TAB_USER, 0x0004,
         LANGKEY("NewTab.Add, delete, modify RURIVI users, roles, set user authorities and role authorities.")},
        {"Device", LANGKEY("NewTab.Devices"), "/Newtab/Devices", TAB_DEVICES, 0x0080,
         LANGKEY("NewTab.Add,delete, modify device.")},
        {"TourTask", LANGKEY("NewTab.Tour & Task"), "/Newtab/TourTask", TAB_TOURTASK, 0x0010,
         LANGKEY("NewTab.Set tour task.")},
        {"EventConfig", LANGKEY("NewTab.Event Congfig"), "/Newtab/EventConfig", TAB_EVENTCFG, 0x0020,
         LANGKEY("NewTab.Device corresponding alarm setup. It includes alarm arm/disarm, alarm trigger and etc.")},
        {"RecordPlan", LANGKEY("NewTab.Record Plan"), "/Newtab/RecordPlan", TAB_RECORDPLAN, 0x0008,
         LANGKEY("NewTab.set Record Plan.")},
    };
    // Read once: a launcher keeps the tiles of the user logged in when it was made.
    const int rights = CGlobalContext::GetInstance()->MenuRights;
    for (const Tile& tile : operationTiles)
        AddTile(tile, operation, rights);
    for (const Tile& tile : searchTiles)
        AddTile(tile, search, rights);
    for (const Tile& tile : configurationTiles)
        AddTile(tile, configuration, rights);
    // Added after the last tile, the stretch takes the width left over, so the tiles stay at the
    // left with their even gaps.
    for (const Group& group : {operation, search, configuration})
        group.tiles->addStretch(1);
}

// Builds one framed row and returns pointers to its parts, which Qt's parent chain owns. `name`
// also selects the geometry by literal comparison, spelling included, so a changed name at the
// call alters sizes as well as object names.
CNewtab::Group CNewtab::AddGroup(const QString& name, const QString& title, int row, QGridLayout* grid)
{
    auto* frame = new QFrame(this);
    frame->setObjectName("frame_" + name);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setFixedHeight(200);
    frame->setMinimumWidth(900);
    auto* titleLabel = new QLabel(title, frame);
    titleLabel->setObjectName(name == "Operation" ? "lable_Operation_title" : "label_" + name + "_title");
    titleLabel->setGeometry(0, 0, name == "Configration" ? 141 : 131, 31);
    QFont font(QString::fromUtf8("微软雅黑"), 10);
    font.setBold(true);
    titleLabel->setFont(font);
    auto* hover = new QLabel(frame);
    hover->setObjectName(name == "Operation" ? "lable_Operation_hover" : "label_" + name + "_hover");
    hover->setGeometry(20, name == "Seach" ? 176 : 170, name == "Operation" ? 711 : 751, 21);
    // Six tiles of 121 pixels with five gaps of 20 need 826, which fits the 848 of the
    // configuration group. The area ends at 40 + 123 = 163, above the hover label that starts at
    // 170 or 176.
    auto* tileArea = new QWidget(frame);
    tileArea->setGeometry(50, 40, name == "Operation" ? 831 : (name == "Seach" ? 841 : 848), 123);
    auto* tiles = new QHBoxLayout(tileArea);
    tiles->setSpacing(20);
    tiles->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(frame, row, 1);
    m_hoverLabels << hover;
    return {frame, hover, tiles};
}

void CNewtab::AddTile(const Tile& tile, const Group& group, int rights)
{
    auto* button = new CPictureToolButton(group.tiles->parentWidget());
    button->setObjectName(tile.objectName);
    button->setMinimumSize(121, 121);
    QString picture = CGlobalContext::GetInstance()->ResourcePath + tile.picture;
    // The skins hold the tiles as PNG files.
    if (!picture.endsWith(".png"))
        picture += ".png";
    button->setImage(picture);
    button->setText(CInitLanguage::GetInstance()->GetString(tile.textKey));
    group.tiles->addWidget(button);
    // A hidden button takes no room in the layout, so the visible tiles close up. Kind 0 returns
    // here because its description is null and must not reach the translation below; a tile hidden
    // for want of rights is still wired up. With rights 0x8000, for example, Live View alone is
    // shown.
    if (tile.kind == 0 || (rights & tile.rightsBit) == 0) {
        button->hide();
        if (tile.kind == 0)
            return;
    }
    m_kinds.insert(button, tile.kind);
    m_descriptions.insert(button, {group.hover, CInitLanguage::GetInstance()->GetString(tile.description)});
    connect(button, SIGNAL(sig_mousestay()), this, SLOT(slot_tabstay()));
    connect(button, SIGNAL(sig_mouseleave()), this, SLOT(slot_tableave()));
    connect(button, SIGNAL(clicked()), this, SLOT(slot_tabclick()));
}

// The maps are keyed by the button, so this works when a button's signal calls it; called
// directly, sender() is null and no text changes.
void CNewtab::slot_tabstay()
{
    auto found = m_descriptions.constFind(sender());
    if (found != m_descriptions.constEnd())
        found->first->setText(found->second);
}

// Clears the labels of all groups without asking which tile was left, so no description stays
// behind in another row.
void CNewtab::slot_tableave()
{
    for (QLabel* label : m_hoverLabels)
        label->setText(QString());
}

void CNewtab::slot_tabclick()
{
    emit sig_TabOpen(static_cast<tab_type>(m_kinds.value(sender(), 0)));
}
