/*
 * Shows roles and their users as a two-level tree, displays the rights of the selected entry, and
 * edits, adds, moves and deletes entries through XMLRoleInfo and XMLUserInfo. Updatewidget fills
 * the read page; the edit and add methods set m_editMode, fill the form and lock the tree until a
 * save succeeds or the operator quits. save picks a Save method by that mode, then refreshes the
 * session and reloads the tree. Menu rights are stored as a bit mask enciphered with the account
 * name, so a new name needs a newly written mask. m_storedPasswordShown tells a stored password
 * from a typed one.
 */
#include "CUsersWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTreeWidgetItem>

#include "CAccountCipher.h"
#include "CUserDeviceTree.h"
#include "MenuRights.h"
#include "XMLRoleInfo.h"
#include "XMLUserInfo.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "widgets/CEditDelegate.h"
#include "widgets/CInformation.h"
#include "widgets/CPasswordlineEdit.h"
#include "widgets/CSearchEdit.h"
#include "widgets/CSkinStyleSheet.h"
#include "widgets/CUsertreewidget.h"
#include "widgets/CWidgetSkin.h"
#include "widgets/FlowLayout.h"

namespace {

// Compared by name for roles and users alike: an entry of this name gets the full channel map,
// keeps its name and menu rights locked in the form, and is refused by deleteRoleOrUser.
const QString kAdmin = QStringLiteral("admin");
// The form offers this bit for the role admin and its users alone; what is saved for other roles
// and their users lacks it.
constexpr uint32_t kUserPageRight = 0x0004;
// The decimal form of the widest mask; a name must leave room for it in the cipher.
constexpr int kMaskDigits = 5;

// The menu rights the page shows and offers, in its order; Access, Intercom, Video Wall and
// People Counting have no page and never show.
struct PageRight {
    // One bit of the stored mask. The twelve bits of the table add up to 0xE1FF, or 57855, which
    // fits the five digits reserved above.
    uint32_t bit;
    // Translated when shown. The translated caption of a check box is also what BuildMenuRights
    // passes on to find the bit again, so the caption must stay exactly what Tr returns.
    const char* key;
};
constexpr PageRight kPageRights[] = {
    {0x8000, LANGKEY("User.Live view")},   {0x4000, LANGKEY("User.Playback")},     {0x2000, LANGKEY("User.event")},
    {0x0100, LANGKEY("User.Log")},         {0x0080, LANGKEY("User.Devices")},      {0x0040, LANGKEY("User.Devices CFG")},
    {0x0020, LANGKEY("User.Event Config")}, {0x0010, LANGKEY("User.Toue&Task")},   {0x0008, LANGKEY("User.Record Plan")},
    {0x0004, LANGKEY("User.User")},        {0x0002, LANGKEY("User.System Config")}, {0x0001, LANGKEY("User.E-Map")},
};

// Indexed by right kind. KindTree, KindButton and the pages of both channel stacks share this
// order, so a kind has to move in all of them at once: kind 1 pairs this Playback text with
// btnPlayback_1, Playback_1 and page 1.
const char* const kRightKindKeys[CUsersWidget::kRightKinds] = {
    LANGKEY("User.Preview"), LANGKEY("User.Playback"), LANGKEY("User.Backup"), LANGKEY("User.PTZ"),
    LANGKEY("User.E_focus")};

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

QString Title(const char* key, int blanks)
{
    return QString(blanks, QLatin1Char(' ')) + Tr(key);
}

// Qt's style sheets read rgba() only with an alpha value; rgb() gives the colours their bars.
const char* const kDarkGrade = "background-color:rgb(20,25,30);";
const char* const kOrangeGrade = "background-color:rgb(237,70,2);";

}  // namespace

// The order of steps counts. LoadUserTree ends in Updatewidget, which needs the ui, the marker
// maps and the label layout; ConnectForm comes last, so signals raised while the form's widgets
// are first filled reach no slot here.
CUsersWidget::CUsersWidget(QWidget* parent) : QWidget(parent)
{
    ui.setupUi(this);
    m_storedPasswordShown = false;
    m_editMode = kNoEdit;
    m_passwordGrade = 0;
    // Neither map holds a channel. They are markers handed to BuildTree: this one stands for the
    // rights of admin, the next for a start with nothing chosen, as for a new role or after
    // another role is picked.
    m_fullRightsMap.insert(kAdmin, kAdmin);
    m_emptyRightsMap.insert(QStringLiteral("add"), QStringLiteral("add"));

    m_viewRightLayout = new FlowLayout(ui.wndRight_1);
    m_editRightLayout = new FlowLayout(ui.wndRight_2);
    for (FlowLayout* layout : {m_viewRightLayout, m_editRightLayout}) {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->SetItemSize(QSize(120, 23));
    }
    setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/usersheet.qss")));
    ui.checkRightAll_2->setTristate(true);
    // Typed passwords are held to ASCII letters, digits and the listed signs; a space, a backslash
    // and square brackets are not among them. The pattern also matches empty text, so a line can
    // be cleared, and PasswordProblem refuses the empty password later.
    auto* validator = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9\\-`=;',./~!@#$%^&*()_+|{}:\"<>?]*")), this);
    ui.linePassword_2->setValidator(validator);
    ui.lineConfirm_2->setValidator(validator);
    SetTexts();
    LoadUserTree();
    ui.lineSearch->SetTreeWidget(ui.userstree);
    // The left column is narrow: the common placeholder would not fit.
    ui.lineSearch->setPlaceholderText(Tr(LANGKEY("User.Search")));
    ConnectForm();
}

CUsersWidget::~CUsersWidget() = default;

void CUsersWidget::SetTexts()
{
    ui.labTitle->setText(Title(LANGKEY("User.User And Rule"), 4));
    ui.labTitle_2->setText(Title(LANGKEY("User.Rule Info"), 5));
    ui.btnAddRole->setToolTip(Tr(LANGKEY("User.Add Rule")));
    ui.btnAddUser->setToolTip(Tr(LANGKEY("User.Add User")));
    ui.btnDel->setToolTip(Tr(LANGKEY("User.Delete Curren User or Rule")));
    ui.labRole_1->setText(Tr(LANGKEY("User.Role:")));
    ui.labRemake_1->setText(Tr(LANGKEY("User.Remake:")));
    ui.labMenuRight_1->setText(Tr(LANGKEY("User.Menu Rights:")));
    ui.labChannel_1->setText(Tr(LANGKEY("User.Channel Rights:")));
    ui.labRole_2->setText(Tr(LANGKEY("User.Role:")));
    ui.labPassword_2->setText(Tr(LANGKEY("User.Password:")));
    ui.labConfirm_2->setText(Tr(LANGKEY("User.Confirm:")));
    ui.labRemark_2->setText(Tr(LANGKEY("User.Remake:")));
    ui.labMenuRight_2->setText(Tr(LANGKEY("User.MenuRights:")));
    ui.checkRightAll_2->setText(Tr(LANGKEY("User.Check All")));
    ui.labChannel_2->setText(Tr(LANGKEY("User.Channel Rights:")));
    for (int kind = 0; kind < kRightKinds; ++kind) {
        KindButton(kind, false)->setText(Tr(kRightKindKeys[kind]));
        KindButton(kind, true)->setText(Tr(kRightKindKeys[kind]));
    }
    ui.btnSave->setText(Tr(LANGKEY("User.Save")));
    ui.btnCancel->setText(Tr(LANGKEY("User.Cancel")));
}

// Connects the widgets that live as long as the page. The row delegate is replaced at each reload,
// so LoadUserTree connects it instead, and the menu check boxes are connected in RebuildMenuChecks
// for the same reason.
void CUsersWidget::ConnectForm()
{
    connect(ui.checkRightAll_2, &QCheckBox::stateChanged, this, &CUsersWidget::onStateChanged);
    connect(ui.linePassword_2, &QLineEdit::textChanged, this, &CUsersWidget::GradeChanged);
    connect(ui.linePassword_2, &CPasswordlineEdit::sig_focusIn, this, &CUsersWidget::clearPassword);
    connect(ui.lineConfirm_2, &CPasswordlineEdit::sig_focusIn, this, &CUsersWidget::clearPassword);
    connect(ui.btnAddRole, &QPushButton::clicked, this, &CUsersWidget::addRole);
    connect(ui.btnAddUser, &QPushButton::clicked, this, &CUsersWidget::addUser);
    connect(ui.btnDel, &QPushButton::clicked, this, &CUsersWidget::deleteRoleOrUser);
    connect(ui.btnCancel, &QPushButton::clicked, this, &CUsersWidget::quit);
    connect(ui.btnSave, &QPushButton::clicked, this, &CUsersWidget::save);
    connect(ui.userstree, &CUsertreewidget::sig_drop, this, &CUsersWidget::slo_drop);
    connect(ui.comRole_2, qOverload<int>(&QComboBox::currentIndexChanged), this, &CUsersWidget::Updatelistcheck);
    for (int kind = 0; kind < kRightKinds; ++kind) {
        connect(KindButton(kind, false), &QPushButton::clicked, this, &CUsersWidget::btnclick);
        connect(KindButton(kind, true), &QPushButton::clicked, this, &CUsersWidget::btnclick);
    }
}

// The first index picks the read page or the edit page, the second the kind. kind is not checked,
// so callers must keep it within 0 and kRightKinds - 1.
CUserDeviceTree* CUsersWidget::KindTree(int kind, bool edit) const
{
    CUserDeviceTree* const trees[2][kRightKinds] = {
        {ui.Preview_1, ui.Playback_1, ui.Backup_1, ui.PTZ_1, ui.Efocus_1},
        {ui.Preview_2, ui.Playback_2, ui.Backup_2, ui.PTZ_2, ui.Efocus_2}};
    return trees[edit ? 1 : 0][kind];
}

QPushButton* CUsersWidget::KindButton(int kind, bool edit) const
{
    QPushButton* const buttons[2][kRightKinds] = {
        {ui.btnPreview_1, ui.btnPlayback_1, ui.btnBackup_1, ui.btnPTZ_1, ui.btnEfocus_1},
        {ui.btnPreview_2, ui.btnPlayback_2, ui.btnBackup_2, ui.btnPTZ_2, ui.btnEfocus_2}};
    return buttons[edit ? 1 : 0][kind];
}

// Gives null as long as the column has no CEditDelegate, which is the case on the first load;
// deleting that null in LoadUserTree does nothing.
CEditDelegate* CUsersWidget::RowDelegate() const
{
    return qobject_cast<CEditDelegate*>(ui.userstree->itemDelegateForColumn(0));
}

// The item belongs to the caller until it is added to the tree or to a parent item, which then
// deletes it.
QTreeWidgetItem* CUsersWidget::NewTreeItem(const QString& name, bool role) const
{
    auto* item = new QTreeWidgetItem();
    item->setText(0, name);
    item->setToolTip(0, name);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    const QString picture = CWidgetSkin::Picture(role ? QStringLiteral("/User/TreeRole.png") : QStringLiteral("/User/TreeUser.png"));
    item->setIcon(0, QIcon(CWidgetSkin::SplitPixmapH(picture, 3, CWidgetSkin::IsDark() ? 0 : 2)));
    return item;
}

// Rebuilds the tree from the files, and so drops the old items and the old selection. Item
// pointers taken earlier are dangling afterwards; callers that still need a name copy its text
// first.
void CUsersWidget::LoadUserTree()
{
    ui.userstree->clear();
    QMap<QString, QString> roles;
    XMLRoleInfo::GetRoleList(roles);
    for (const QString& role : roles) {
        QTreeWidgetItem* roleItem = NewTreeItem(role, true);
        ui.userstree->addTopLevelItem(roleItem);
        QMap<QString, QString> users;
        XMLUserInfo::GetUsersOfRole(users, XMLRoleInfo::GetRoleID(role));
        for (const QString& user : users)
            roleItem->addChild(NewTreeItem(user, false));
    }
    ui.userstree->setHeaderHidden(true);
    ui.userstree->setMouseTracking(true);
    // A view does not own its item delegate. The old one is fetched before the new one takes its
    // place and deleted only after that, so the view never points at a deleted delegate and
    // reloads do not pile them up.
    CEditDelegate* previous = RowDelegate();
    auto* delegate = new CEditDelegate(ui.userstree);
    ui.userstree->setItemDelegateForColumn(0, delegate);
    delete previous;
    // itemAt finds nothing while no row lies at that spot, so the first role is the fallback. With
    // no roles at all the current item becomes null, which Updatewidget accepts.
    QTreeWidgetItem* first = ui.userstree->itemAt(0, 0);
    ui.userstree->setCurrentItem(first ? first : ui.userstree->topLevelItem(0));
    ui.userstree->expandAll();
    Updatewidget();
    connect(delegate, &CEditDelegate::edit, this, &CUsersWidget::Updatewidgetedit);
    connect(delegate, &CEditDelegate::click, this, &CUsersWidget::Updatewidget);
}

// The name goes into reading the mask as well as finding it, so it must be the name under which
// the mask was written.
int32_t CUsersWidget::RoleMask(const QString& role)
{
    return CAccountCipher::ReadMask(role, XMLRoleInfo::GetRight(role));
}

int32_t CUsersWidget::UserMask(const QString& user)
{
    return CAccountCipher::ReadMask(user, XMLUserInfo::GetRight(user));
}

QString CUsersWidget::SelectedName() const
{
    QTreeWidgetItem* item = ui.userstree->currentItem();
    return item ? item->text(0) : QString();
}

// Depth tells the two sorts apart: top-level items are roles, and an item with a parent is a user.
// Without a selection the answer is false.
bool CUsersWidget::SelectedIsUser() const
{
    QTreeWidgetItem* item = ui.userstree->currentItem();
    return item && item->parent();
}

QString CUsersWidget::RoleOfUser(const QString& user) const
{
    return XMLRoleInfo::GetRoleName(XMLUserInfo::GetRoleID(user));
}

// Returns to the read page and fills it afresh from the files, so it also serves to drop what the
// edit form showed. Without a current item the page keeps its previous texts.
void CUsersWidget::Updatewidget()
{
    SelectRightKind(0);
    ui.stackedRight->setCurrentIndex(0);
    QTreeWidgetItem* item = ui.userstree->currentItem();
    if (!item)
        return;
    const QString name = item->text(0);
    const bool user = item->parent() != nullptr;
    QString desc, right;
    if (user) {
        ui.labTitle_2->setText(Title(LANGKEY("User.User Info"), 5));
        ui.labName_1->setText(Tr(LANGKEY("User.User Name:")));
        ui.labRole_1->show();
        ui.lineRole_1->show();
        ui.lineRole_1->setText(RoleOfUser(name));
        desc = XMLUserInfo::GetDesc(name);
        right = XMLUserInfo::GetRight(name);
    } else {
        ui.labTitle_2->setText(Title(LANGKEY("User.Rule Info"), 5));
        ui.labName_1->setText(Tr(LANGKEY("User.Rule Name:")));
        ui.labRole_1->hide();
        ui.lineRole_1->hide();
        desc = XMLRoleInfo::GetDesc(name);
        right = XMLRoleInfo::GetRight(name);
    }
    ui.linename_1->setText(name);
    ui.lineRemark_1->setText(desc);
    ShowMenuRightLabels(CAccountCipher::ReadMask(name, right));

    // The same map is passed as the channels to show and the channels to tick, because the read
    // page lists what is granted and offers no choice.
    QMap<QString, QString> rights;
    if (name == kAdmin)
        rights = m_fullRightsMap;
    else if (user)
        XMLUserInfo::GetChannelRights(rights, name);
    else
        XMLRoleInfo::GetChannelRights(rights, name);
    for (int kind = 0; kind < kRightKinds; ++kind)
        KindTree(kind, false)->BuildTree(kind, 0, rights, rights);
}

// Old labels are deleted first, or they would stay beside the new ones. The labels follow the
// order of kPageRights, not of the bits in the mask: 0x8100 gives Live view, then Log.
void CUsersWidget::ShowMenuRightLabels(int32_t mask)
{
    while (!m_viewRightLabels.isEmpty())
        delete m_viewRightLabels.takeLast();
    for (const PageRight& right : kPageRights)
        if (uint32_t(mask) & right.bit)
            m_viewRightLabels.append(new QLabel(Tr(right.key)));
    for (QLabel* label : m_viewRightLabels)
        m_viewRightLayout->AddFixedWidget(label);
}

// Moves both pages to the same kind, so the operator finds the same tree in front after switching
// between reading and editing.
void CUsersWidget::SelectRightKind(int kind)
{
    const bool dark = CWidgetSkin::IsDark();
    const QString selectedBackground = dark ? QStringLiteral("2A2E33") : QStringLiteral("c4cbd5");
    const QString normalText = dark ? QStringLiteral("b1b1b1") : QStringLiteral("787878");
    const QString selectedText = dark ? QStringLiteral("ffffff") : QStringLiteral("000000");
    for (int each = 0; each < kRightKinds; ++each) {
        const QString plain = "QPushButton{background-color: transparent;color:#" + normalText + ";}";
        KindButton(each, false)->setStyleSheet(plain);
        KindButton(each, true)->setStyleSheet(plain);
    }
    // By now all buttons are plain. A kind out of range therefore leaves no button marked and both
    // stacks on the page they had.
    if (kind < 0 || kind >= kRightKinds)
        return;
    const QString selected =
        "QPushButton{background-color: #" + selectedBackground + ";color:#" + selectedText + ";}";
    KindButton(kind, false)->setStyleSheet(selected);
    KindButton(kind, true)->setStyleSheet(selected);
    ui.stackedChannel_1->setCurrentIndex(kind);
    ui.stackedChannel_2->setCurrentIndex(kind);
}

void CUsersWidget::CheckAllRights()
{
    for (QCheckBox* box : m_editRightChecks)
        box->setChecked(true);
}

void CUsersWidget::UncheckAllRights()
{
    for (QCheckBox* box : m_editRightChecks)
        box->setChecked(false);
}

void CUsersWidget::AddMenuRight(uint32_t& mask, const QString& checkBoxText)
{
    MenuRights::AddMenuRight(mask, checkBoxText);
}

// Starts from zero and collects the ticked boxes, so a stored bit without a box in the form is not
// carried over. The mask is written under the name in the form, which may be a new one; false
// means it could not be written, and problem holds the text for the operator.
bool CUsersWidget::BuildMenuRights(QString& out, QString* problem) const
{
    uint32_t mask = 0;
    for (QCheckBox* box : m_editRightChecks)
        if (box->isChecked())
            AddMenuRight(mask, box->text());
    return CAccountCipher::WriteMask(ui.lineName_2->text(), int32_t(mask), out, problem);
}

// A channel may be ticked in several trees, yet the record has one value per channel. The first
// tree fills the map and the others are merged into it, so a later kind adds its bits instead of
// replacing the earlier ones.
void CUsersWidget::CollectChannelRights(QMap<QString, QString>& out) const
{
    ui.Preview_2->GetCheckedChannels(out);
    for (int kind = 1; kind < kRightKinds; ++kind) {
        QMap<QString, QString> more;
        KindTree(kind, true)->GetCheckedChannels(more);
        MergeRights(out, more);
    }
}

// Values are decimal texts holding bits. If a channel has "1" in into and "4" in from, it ends
// with "5"; a channel missing from into is copied as it is. Text that is no number counts as 0
// when two values are joined.
void CUsersWidget::MergeRights(QMap<QString, QString>& into, const QMap<QString, QString>& from)
{
    for (auto it = from.constBegin(); it != from.constEnd(); ++it) {
        auto found = into.find(it.key());
        if (found != into.end())
            found.value() = QString::number(found.value().toLongLong() | it.value().toLongLong());
        else
            into.insert(it.key(), it.value());
    }
}

// Keeps the bits granted on both sides. With "5" in limit and "3" in rights the channel ends with
// "1"; a channel that limit lacks gets "0" but keeps its entry. Channels found only in limit are
// not added, so this never grants anything new.
void CUsersWidget::RestrictRights(const QMap<QString, QString>& limit, QMap<QString, QString>& rights)
{
    for (auto it = rights.begin(); it != rights.end(); ++it) {
        const auto found = limit.constFind(it.key());
        it.value() = found == limit.constEnd() ? QStringLiteral("0")
                                               : QString::number(found.value().toLongLong() & it.value().toLongLong());
    }
}

// ---- editing ----

void CUsersWidget::EnterEditPage(int mode)
{
    // Indexed by edit mode, so the order must follow the mode values. The first entry has no
    // title, and the callers pass one of the four real modes.
    static const char* const titles[] = {nullptr, LANGKEY("User.Rule Edit"), LANGKEY("User.User Edit"),
                                         LANGKEY("User.Rule Add"), LANGKEY("User.User Add")};
    // Set before the form is filled, because Updatelistcheck does nothing unless the mode is one
    // of the two user modes.
    m_editMode = mode;
    ui.stackedRight->setCurrentIndex(1);
    // With the tree locked the selection cannot be changed by hand during an edit. save relies on
    // this: it takes the current item as the record being edited.
    ui.wndLeftContainer->setEnabled(false);
    ui.labTitle_2->setText(Title(titles[mode], 5));
    const bool user = mode == kUserEdit || mode == kUserAdd;
    ui.labName_2->setText(Tr(user ? LANGKEY("User.User Name:") : LANGKEY("User.Rule Name:")));
    for (QWidget* row : {static_cast<QWidget*>(ui.labRole_2), static_cast<QWidget*>(ui.comRole_2),
                         static_cast<QWidget*>(ui.labPassword_2), static_cast<QWidget*>(ui.linePassword_2),
                         static_cast<QWidget*>(ui.labGrade1_2), static_cast<QWidget*>(ui.labGrade2_2),
                         static_cast<QWidget*>(ui.labGrade3_2), static_cast<QWidget*>(ui.labConfirm_2),
                         static_cast<QWidget*>(ui.lineConfirm_2)})
        row->setVisible(user);
}

// Replaces the check boxes in the order of boxes; a bit without an entry in kPageRights gets none.
// The boxes are connected after their first tick is set, and stateCheckAll brings the common box
// in line once at the end.
void CUsersWidget::RebuildMenuChecks(const QList<MenuBox>& boxes)
{
    while (!m_editRightChecks.isEmpty())
        delete m_editRightChecks.takeLast();
    for (const MenuBox& wanted : boxes) {
        for (const PageRight& right : kPageRights) {
            if (right.bit != wanted.bit)
                continue;
            auto* box = new QCheckBox(Tr(right.key));
            box->setChecked(wanted.ticked);
            connect(box, &QCheckBox::clicked, this, &CUsersWidget::stateCheckAll);
            m_editRightChecks.append(box);
        }
    }
    for (QCheckBox* box : m_editRightChecks)
        m_editRightLayout->AddFixedWidget(box);
    stateCheckAll();
}

// shown holds the channels on offer, checked those ticked at the start. Callers pass mode 1 where
// channels can be chosen and 0 for admin, the mode the read page uses too.
void CUsersWidget::ResetEditTrees(int checkMode, const QMap<QString, QString>& shown,
                                  const QMap<QString, QString>& checked)
{
    for (int kind = 0; kind < kRightKinds; ++kind)
        KindTree(kind, true)->BuildTree(kind, checkMode, shown, checked);
}

void CUsersWidget::ResetTreesForRole(const QString& role, const QMap<QString, QString>& checked)
{
    // A user is offered the channels of its role; the role admin holds them all.
    if (role == kAdmin) {
        ResetEditTrees(1, m_fullRightsMap, checked);
        return;
    }
    QMap<QString, QString> roleRights;
    XMLRoleInfo::GetChannelRights(roleRights, role);
    ResetEditTrees(1, roleRights, checked);
}

void CUsersWidget::FillRoleBox(const QString& current)
{
    // Filling is not a choice of the operator: the caller rebuilds the boxes once afterwards.
    const QSignalBlocker blocker(ui.comRole_2);
    ui.comRole_2->clear();
    // The transparent icon, one pixel wide and 24 high, gives the entries their height without
    // showing a picture.
    ui.comRole_2->setIconSize(QSize(1, 24));
    QPixmap blank(1, 24);
    blank.fill(Qt::transparent);
    QMap<QString, QString> roles;
    XMLRoleInfo::GetRoleList(roles);
    for (const QString& role : roles)
        ui.comRole_2->addItem(QIcon(blank), role);
    // The match is exact and minds case, so "Guard" does not select "guard". An unknown or empty
    // name falls back to the first role.
    const int index = ui.comRole_2->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ui.comRole_2->setCurrentIndex(index >= 0 ? index : 0);
}

// The password lines are left alone, so the password of admin can still be changed while its name,
// remark and menu rights are locked. withRole is false for the role modes, where the role box is
// hidden.
void CUsersWidget::SetEditable(bool editable, bool withRole)
{
    ui.lineName_2->setEnabled(editable);
    ui.lineRemark_2->setEnabled(editable);
    ui.wndRight_2->setEnabled(editable);
    ui.checkRightAll_2->setEnabled(editable);
    if (withRole)
        ui.comRole_2->setEnabled(editable);
}

// Fills the form for the selected role or user. For a role the boxes come from its own mask and
// all channels are on offer; for a user both are limited by its role.
void CUsersWidget::Updatewidgetedit()
{
    QTreeWidgetItem* item = ui.userstree->currentItem();
    if (!item)
        return;
    const QString name = item->text(0);
    if (!item->parent()) {
        EnterEditPage(kRoleEdit);
        ui.lineName_2->setText(name);
        ui.lineRemark_2->setPlainText(XMLRoleInfo::GetDesc(name));
        const uint32_t mask = uint32_t(RoleMask(name));
        QList<MenuBox> boxes;
        for (const PageRight& right : kPageRights)
            if (right.bit != kUserPageRight || name == kAdmin)
                boxes.append({right.bit, (mask & right.bit) != 0});
        RebuildMenuChecks(boxes);
        SetEditable(name != kAdmin, false);
        if (name == kAdmin) {
            ResetEditTrees(0, m_fullRightsMap, m_fullRightsMap);
        } else {
            QMap<QString, QString> rights;
            XMLRoleInfo::GetChannelRights(rights, name);
            ResetEditTrees(1, m_fullRightsMap, rights);
        }
        return;
    }
    EnterEditPage(kUserEdit);
    const QString role = RoleOfUser(name);
    // Raised before the stored text goes into the lines: GradeChanged then ignores it, as the
    // stored form says nothing about the strength of the password. It stays up until clearPassword
    // lowers it.
    m_storedPasswordShown = true;
    ui.lineName_2->setText(name);
    ui.lineRemark_2->setPlainText(XMLUserInfo::GetDesc(name));
    const QString stored = XMLUserInfo::GetPassword(name);
    ui.linePassword_2->setText(stored);
    ui.lineConfirm_2->setText(stored);
    FillRoleBox(role);
    // Builds the menu boxes, but also resets the trees with nothing ticked. The user's own
    // channels must therefore be filled in after this call, as the steps below do.
    Updatelistcheck();
    SetEditable(name != kAdmin, true);
    if (name == kAdmin) {
        ResetEditTrees(0, m_fullRightsMap, m_fullRightsMap);
        return;
    }
    QMap<QString, QString> userRights;
    XMLUserInfo::GetChannelRights(userRights, name);
    ResetTreesForRole(role, userRights);
}

// A new role starts with the offered menu rights ticked and no channels chosen.
void CUsersWidget::addRole()
{
    EnterEditPage(kRoleAdd);
    ui.lineName_2->clear();
    ui.lineRemark_2->clear();
    QList<MenuBox> boxes;
    for (const PageRight& right : kPageRights)
        if (right.bit != kUserPageRight)
            boxes.append({right.bit, true});
    RebuildMenuChecks(boxes);
    SetEditable(true, false);
    ResetEditTrees(1, m_fullRightsMap, m_emptyRightsMap);
}

void CUsersWidget::addUser()
{
    // clear() sends textChanged only if there was text, so GradeChanged may not run below. The
    // bars and the grade are reset by hand to keep no rating from an earlier edit.
    for (QLabel* bar : {ui.labGrade1_2, ui.labGrade2_2, ui.labGrade3_2})
        bar->setStyleSheet(QStringLiteral("background-color:transparent;"));
    m_passwordGrade = 0;
    EnterEditPage(kUserAdd);
    // A new user is proposed for the selected role, or for the role of the selected user. With
    // nothing selected the name is empty and FillRoleBox takes the first role.
    const QString role = SelectedIsUser() ? RoleOfUser(SelectedName()) : SelectedName();
    // Cleared while the flag is down, so the empty password is rated like a typed one.
    m_storedPasswordShown = false;
    ui.lineName_2->clear();
    ui.lineRemark_2->clear();
    ui.linePassword_2->clear();
    ui.lineConfirm_2->clear();
    FillRoleBox(role);
    Updatelistcheck();
    SetEditable(true, true);
}

// Rebuilds the rights on offer for the role in the box, both on a change by the operator and when
// called while the form is filled. Menu ticks are read from the stored mask again and channel
// ticks are dropped, so unsaved choices are lost with a change of role.
void CUsersWidget::Updatelistcheck(int)
{
    if (m_editMode != kUserEdit && m_editMode != kUserAdd)
        return;
    const QString role = ui.comRole_2->currentText();
    const uint32_t roleMask = uint32_t(RoleMask(role));
    // A new user has no stored mask, so the full one ticks what the role offers. When editing, a
    // role mask of 0xC100 and a user mask of 0x8000 give boxes for Live view, Playback and Log,
    // with the first one ticked.
    const uint32_t userMask = m_editMode == kUserEdit ? uint32_t(UserMask(SelectedName())) : ~0u;
    QList<MenuBox> boxes;
    for (const PageRight& right : kPageRights)
        if ((roleMask & right.bit) && (right.bit != kUserPageRight || role == kAdmin))
            boxes.append({right.bit, (userMask & right.bit) != 0});
    RebuildMenuChecks(boxes);
    ResetTreesForRole(role, m_emptyRightsMap);
}

// Runs on clicked, which setChecked does not send, so ticking the boxes from code does not come
// back here. Without any boxes the common box ends unticked.
void CUsersWidget::stateCheckAll()
{
    int ticked = 0;
    for (QCheckBox* box : m_editRightChecks)
        ticked += box->isChecked() ? 1 : 0;
    if (ticked == 0)
        ui.checkRightAll_2->setCheckState(Qt::Unchecked);
    else if (ticked == m_editRightChecks.size())
        ui.checkRightAll_2->setCheckState(Qt::Checked);
    else
        ui.checkRightAll_2->setCheckState(Qt::PartiallyChecked);
}

// The partial state is left alone: stateCheckAll sets it for a mixed choice, and acting on it
// would overwrite that choice. When stateCheckAll itself sets one of the other states, the boxes
// already agree and nothing changes.
void CUsersWidget::onStateChanged(int state)
{
    if (state == Qt::Checked)
        CheckAllRights();
    else if (state == Qt::Unchecked)
        UncheckAllRights();
}

// The grade is the number of character kinds used, from 0 to 4; length plays no part. Characters
// outside Latin-1 are turned into a question mark and count as the fourth kind.
void CUsersWidget::GradeChanged(const QString& text)
{
    if (m_storedPasswordShown)
        return;
    bool digit = false, lower = false, upper = false, other = false;
    for (const char c : text.toLatin1()) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c >= 'a' && c <= 'z')
            lower = true;
        else if (c >= 'A' && c <= 'Z')
            upper = true;
        else
            other = true;
    }
    m_passwordGrade = int(digit) + int(lower) + int(upper) + int(other);
    // Three bars show five grades, so 2 and 3 share two bars. "abc12345" has lower case and
    // digits, grade 2, and lights two; adding a capital gives grade 3 and still two, and a sign on
    // top gives 4 and lights all three.
    const int orange = m_passwordGrade >= 4 ? 3 : m_passwordGrade >= 2 ? 2 : m_passwordGrade;
    QLabel* const bars[] = {ui.labGrade1_2, ui.labGrade2_2, ui.labGrade3_2};
    for (int i = 0; i < 3; ++i)
        bars[i]->setStyleSheet(QString::fromLatin1(i < orange ? kOrangeGrade : kDarkGrade));
}

// Focus on either line empties both, since a stored text cannot be extended by typing. The flag
// falls only after the clearing, so GradeChanged does not rate that step; from then on the
// password counts as typed and SaveUserEdit checks it.
void CUsersWidget::clearPassword()
{
    if (!m_storedPasswordShown)
        return;
    ui.linePassword_2->clear();
    ui.lineConfirm_2->clear();
    m_storedPasswordShown = false;
}

// ---- saving ----

void CUsersWidget::Tell(const QString& text)
{
    CInformation box(nullptr);
    box.SetText(text);
    box.exec();
}

// Result 1 alone counts as consent; any other way out of the box is taken as a refusal.
bool CUsersWidget::Ask(const QString& text)
{
    CInformation box(nullptr);
    box.SetText(text);
    box.ShowCancelButton();
    return box.exec() == 1;
}

// Returns the first problem found, or an empty string if the typed password can be taken. It
// relies on m_passwordGrade matching the current text, so it is meant for typed passwords, not for
// a stored one still on show. Name and password are measured together, so a longer name leaves
// less room for the password.
QString CUsersWidget::PasswordProblem(const QString& name) const
{
    const QString password = ui.linePassword_2->text();
    const QString confirmation = ui.lineConfirm_2->text();
    if (password.isEmpty())
        return Tr(LANGKEY("User.Password should not be empty!"));
    if (password.size() < 8)
        return Tr(LANGKEY("User.Password should not be less than 8 characters!"));
    if (confirmation.isEmpty())
        return Tr(LANGKEY("User.Please confirm password!"));
    if (password != confirmation)
        return Tr(LANGKEY("User.Password is noy same!"));
    if (m_passwordGrade < 2)
        return Tr(LANGKEY("User.Please enter a min of two different types of character!"));
    if (!CAccountCipher::Fits(name, password))
        return CAccountCipher::TooLongMessage();
    return QString();
}

// The role file gives IDs as text, the user record takes a number. An ID that is empty or not a
// number becomes 0.
uint32_t CUsersWidget::ChosenRoleId() const
{
    return XMLRoleInfo::GetRoleID(ui.comRole_2->currentText()).toUInt();
}

// Runs the checks common to all modes, then the Save method of the mode. When one refuses, the
// form stays open with the input untouched, so the operator can correct it and save again.
void CUsersWidget::save()
{
    const QString name = ui.lineName_2->text();
    const QString remark = ui.lineRemark_2->toPlainText();
    const QString selected = SelectedName();
    // A file that exists but cannot be read takes no write: the save would be lost unseen.
    const QString fileProblem = !XMLRoleInfo::FileProblem().isEmpty() ? XMLRoleInfo::FileProblem() : XMLUserInfo::FileProblem();
    if (!fileProblem.isEmpty()) {
        Tell(fileProblem);
        return;
    }
    // Measured in UTF-8 bytes, not characters: a name of four characters taking three bytes each
    // counts as 12, plus 5 for the mask.
    if (name.toUtf8().size() + kMaskDigits > CAccountCipher::kMaxSecretBytes) {
        Tell(Tr(LANGKEY("User.The name may hold at most %1 bytes.")).arg(CAccountCipher::kMaxSecretBytes - kMaskDigits));
        return;
    }
    bool saved = false;
    switch (m_editMode) {
    case kRoleEdit: saved = SaveRoleEdit(name, remark, selected); break;
    case kUserEdit: saved = SaveUserEdit(name, remark, selected); break;
    case kRoleAdd: saved = SaveRoleAdd(name, remark); break;
    case kUserAdd: saved = SaveUserAdd(name, remark); break;
    default: break;
    }
    if (!saved)
        return;
    ui.stackedRight->setCurrentIndex(0);
    ui.wndLeftContainer->setEnabled(true);
    // A user edit may rename the logged-in account, so both names are passed. This has to follow
    // the write, as the rights are read back from the file under the new name.
    if (m_editMode == kUserEdit)
        ApplyToSession(selected, name);
    else
        ApplyToSession();
    LoadUserTree();
}

// edited is the name the record has now, or empty when adding. Changing "op1" to "op2" is refused
// if "op2" exists, while keeping "op1" passes although that name is found, since it is the
// record's own.
bool CUsersWidget::RefusesName(const QString& name, const QString& edited, bool user)
{
    // An empty name matches the first record of a file, so it is refused before any lookup.
    if (name.isEmpty()) {
        Tell(Tr(user ? LANGKEY("User.User name should not be empty!") : LANGKEY("User.Role name should not be empty!")));
        return true;
    }
    const bool taken = user ? XMLUserInfo::IsUserExist(name) : !XMLRoleInfo::GetRoleID(name).isEmpty();
    if (taken && (edited.isEmpty() || name != edited)) {
        Tell(Tr(user ? LANGKEY("User.User name existed.") : LANGKEY("User.Role name existed.")));
        return true;
    }
    return false;
}

// Gathers both sorts of rights from the form before anything is written, so a mask that cannot be
// enciphered stops the save with the files unchanged.
bool CUsersWidget::TakeRights(QString& right, QMap<QString, QString>& channels)
{
    QString problem;
    if (!BuildMenuRights(right, &problem)) {
        Tell(problem);
        return false;
    }
    CollectChannelRights(channels);
    return true;
}

// The ID is looked up by the old name, as the file does not know the new one yet, while the mask
// from TakeRights is already written for the new name.
bool CUsersWidget::SaveRoleEdit(const QString& name, const QString& remark, const QString& selected)
{
    if (RefusesName(name, selected, false))
        return false;
    QString right;
    QMap<QString, QString> channels;
    if (!TakeRights(right, channels))
        return false;
    XMLRoleInfo::ModifyRole(XMLRoleInfo::GetRoleID(selected), name, remark, right, channels);
    return true;
}

// There are three cases for the password: untouched with the same name, it is not written at all;
// untouched with a new name, it is carried over to that name; typed, it is checked and enciphered.
// The record is written after all refusals are behind.
bool CUsersWidget::SaveUserEdit(const QString& name, const QString& remark, const QString& selected)
{
    if (RefusesName(name, selected, true))
        return false;
    QString password;
    if (m_storedPasswordShown) {
        // The stored password stays; under a new name it is enciphered again so that it still opens.
        if (name != selected) {
            QString plain, problem;
            const QString stored = XMLUserInfo::GetPassword(selected);
            // A value that cannot be deciphered stays as it is: enciphering its empty reading
            // would open the account with an empty password.
            if (!CAccountCipher::Decipher(selected, stored, plain))
                password = stored;
            else if (!CAccountCipher::Encipher(name, plain, password, &problem)) {
                Tell(problem);
                return false;
            }
        }
    } else {
        const QString problem = PasswordProblem(name);
        if (!problem.isEmpty()) {
            Tell(problem);
            return false;
        }
        // The result needs no check here, because PasswordProblem has already tested with Fits
        // that this name and password go into the cipher together.
        CAccountCipher::Encipher(name, ui.linePassword_2->text(), password);
    }
    QString right;
    QMap<QString, QString> channels;
    if (!TakeRights(right, channels))
        return false;
    const QString id = XMLUserInfo::GetUserID(selected);
    // The password is empty in exactly this case, so the variant without a password must be used;
    // the other one would be handed an empty value.
    if (m_storedPasswordShown && name == selected)
        XMLUserInfo::ModifyUser(id, name, ChosenRoleId(), remark, right, channels);
    else
        XMLUserInfo::ModifyUserWithPassword(id, name, ChosenRoleId(), password, remark, right, channels);
    return true;
}

// The new record is filled in memory and added only when name and rights have passed, so a refusal
// leaves no partial role behind.
bool CUsersWidget::SaveRoleAdd(const QString& name, const QString& remark)
{
    if (RefusesName(name, QString(), false))
        return false;
    ROLE_INFO role;
    if (!TakeRights(role.right, role.chnl))
        return false;
    role.name = name;
    role.desc = remark;
    XMLRoleInfo::AddRole(role);
    return true;
}

// A new user has no stored password to keep, so the typed one must pass PasswordProblem before the
// record is built.
bool CUsersWidget::SaveUserAdd(const QString& name, const QString& remark)
{
    if (RefusesName(name, QString(), true))
        return false;
    const QString problem = PasswordProblem(name);
    if (!problem.isEmpty()) {
        Tell(problem);
        return false;
    }
    USER_INFO user;
    if (!TakeRights(user.right, user.chnl))
        return false;
    user.name = name;
    CAccountCipher::Encipher(name, ui.linePassword_2->text(), user.pwd);
    user.roleID = ChosenRoleId();
    user.desc = remark;
    XMLUserInfo::AddUser(user);
    return true;
}

// Leaving needs consent. Afterwards Updatewidget fills the read page from the files, and the input
// in the form is not used.
void CUsersWidget::quit()
{
    if (!Ask(Tr(LANGKEY("User.Exit without save?"))))
        return;
    ui.stackedRight->setCurrentIndex(0);
    ui.wndLeftContainer->setEnabled(true);
    Updatewidget();
}

// Returns true when the deletion must stop, after telling the operator why. Without a logged-in
// user there is nothing to protect.
bool CUsersWidget::RefusesLockOut(const QString& name, bool user)
{
    // The session cannot go on without its own account: neither it nor its role is deleted.
    const QString current = CGlobalContext::GetInstance()->CurrentUser;
    if (current.isEmpty())
        return false;
    if (user && name == current) {
        Tell(Tr(LANGKEY("User.The logged-in user can not be deleted.")));
        return true;
    }
    const QString roleId = XMLRoleInfo::GetRoleID(name);
    // An empty ID is ruled out first: if both lookups found nothing, two empty IDs would compare
    // equal and block the deletion for no reason.
    if (!user && !roleId.isEmpty() && XMLUserInfo::GetRoleID(current) == roleId) {
        Tell(Tr(LANGKEY("User.The role of the logged-in user can not be deleted.")));
        return true;
    }
    return false;
}

// admin is refused first, then the session's own account or role, and only then is the operator
// asked. Declining leaves file and tree as they are.
void CUsersWidget::deleteRoleOrUser()
{
    QTreeWidgetItem* item = ui.userstree->currentItem();
    if (!item)
        return;
    const QString name = item->text(0);
    const bool user = item->parent() != nullptr;
    if (name == kAdmin) {
        Tell(Tr(user ? LANGKEY("User.Admin user can not be deleted.") : LANGKEY("User.Admin role can not be deleted.")));
        return;
    }
    if (RefusesLockOut(name, user))
        return;
    if (user) {
        if (!Ask(Tr(LANGKEY("User.Delete User ")) + name + "?"))
            return;
        XMLUserInfo::DeleteUser(name);
    } else {
        if (!Ask(Tr(LANGKEY("User.Delete")) + name + Tr(LANGKEY("User.role and all users under this role?"))))
            return;
        XMLRoleInfo::DeleteRole(name);
    }
    LoadUserTree();
}

// Moves a user to another role and cuts its rights down to what that role allows. A user mask of
// 0x6000 under a role with 0xC000 keeps 0x4000; the move adds no right the user did not have.
void CUsersWidget::slo_drop(QTreeWidgetItem* userItem, QTreeWidgetItem* roleItem)
{
    if (!userItem || !roleItem || !userItem->parent())
        return;
    const QString user = userItem->text(0);
    const QString role = roleItem->text(0);
    QString right;
    if (!CAccountCipher::WriteMask(user, UserMask(user) & RoleMask(role), right)) {
        // Nothing was written: the tree shows the files as they are.
        LoadUserTree();
        return;
    }
    // removeChild hands the item back without deleting it, and addChild gives it to the new role.
    // In this way the tree needs no reload after the move.
    userItem->parent()->removeChild(userItem);
    roleItem->addChild(userItem);
    QMap<QString, QString> roleRights, userRights;
    XMLRoleInfo::GetChannelRights(roleRights, role);
    XMLUserInfo::GetChannelRights(userRights, user);
    // The role admin holds all channels, so its record is not used as a limit; the user keeps its
    // channel rights unchanged.
    if (role != kAdmin)
        RestrictRights(roleRights, userRights);
    // The name stays the same, so the stored password remains readable and the variant that leaves
    // it alone is enough.
    XMLUserInfo::ModifyUser(XMLUserInfo::GetUserID(user), user, XMLRoleInfo::GetRoleID(role).toUInt(),
                            XMLUserInfo::GetDesc(user), right, userRights);
    ApplyToSession();
}

// One slot serves the buttons of both pages and finds the kind by the sender. Called directly
// rather than by a signal it has no sender and changes nothing.
void CUsersWidget::btnclick()
{
    for (int kind = 0; kind < kRightKinds; ++kind) {
        if (sender() == KindButton(kind, false) || sender() == KindButton(kind, true)) {
            SelectRightKind(kind);
            return;
        }
    }
}

// Brings the running session in line with the files after a save or a move, so it must be called
// once the record is written. Without a logged-in user it does nothing.
void CUsersWidget::ApplyToSession(const QString& renamedFrom, const QString& renamedTo)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    if (context->CurrentUser.isEmpty())
        return;
    // A renamed session keeps its account: the screen lock asks for the password of this name.
    if (!renamedFrom.isEmpty() && renamedFrom == context->CurrentUser)
        context->CurrentUser = renamedTo;
    // Rights are not reloaded for admin. The test follows the renaming above, so that it and the
    // lookups below use the name now in the file.
    if (context->CurrentUser == kAdmin)
        return;
    context->MenuRights = UserMask(context->CurrentUser);
    // Emptied before reading, so that a channel just taken away cannot linger from the previous
    // rights. The device rights are rebuilt last, once the new channel rights are in place.
    context->ChannelRights.clear();
    XMLUserInfo::GetChannelRights(context->ChannelRights, context->CurrentUser);
    context->DeviceRights.clear();
    context->BuildDeviceRights();
}
