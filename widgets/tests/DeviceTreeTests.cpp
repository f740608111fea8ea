/*
 * Checks dragging in the device and user trees, from pure rules to real drags. The static helpers
 * that choose a drop's parent or role are called directly; the rest runs a drag with DragFrom,
 * whose callback offers the live payload to a tree through Accepts and Drop. That must happen
 * while the drag runs, because Qt knows a drag's source just for that time. Signal spies then show
 * which item and which new parent the tree reported.
 */
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "widgets/CDeviceTreeWidget.h"
#include "widgets/CUsertreewidget.h"
#include "widgets/MyMimeData.h"

// Lets value<QTreeWidgetItem*>() read the pointers out of a spy's recorded arguments.
Q_DECLARE_METATYPE(QTreeWidgetItem*)

namespace {

// Records the live-view page keeps behind role 33: the level comes first.
struct ItemRecord {
    // 0 is a group, 1 a device, 2 a channel.
    int32_t level;
};

// Fills a tree with items of the three levels and keeps the records they point to. The tree owns
// the items and this object the records, so levels may be read from the tree just while this
// object lives.
class DeviceTreeFixture {
public:
    // Group G1 > sub-group G1a, device D1 > channel C1; group G2 > device D2 > channel C2.
    explicit DeviceTreeFixture(CDeviceTreeWidget& tree) : m_tree(tree)
    {
        G1 = Add(nullptr, "G1", 0);
        G1a = Add(G1, "G1a", 0);
        D1 = Add(G1, "D1", 1);
        C1 = Add(D1, "C1", 2);
        G2 = Add(nullptr, "G2", 0);
        D2 = Add(G2, "D2", 1);
        C2 = Add(D2, "C2", 2);
        // Items under a collapsed parent have no visible rectangle, and the mouse tests aim at the
        // centre of visualItemRect.
        m_tree.expandAll();
    }

    QTreeWidgetItem *G1, *G1a, *D1, *C1, *G2, *D2, *C2;

private:
    QTreeWidgetItem* Add(QTreeWidgetItem* parent, const char* text, int level)
    {
        // Held by unique_ptr so that a record keeps its address when the vector grows; the item
        // stores that bare address.
        m_records.push_back(std::make_unique<ItemRecord>(ItemRecord{level}));
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&m_tree);
        item->setText(0, QString::fromLatin1(text));
        // The record's address travels as a 64-bit integer in the item's data.
        item->setData(0, CDeviceTreeWidget::kRecordRole,
                      static_cast<qlonglong>(reinterpret_cast<uintptr_t>(m_records.back().get())));
        // A device tree starts no drag for an item without an icon, so the test items get one.
        QPixmap icon(16, 16);
        icon.fill(Qt::green);
        item->setIcon(0, QIcon(icon));
        return item;
    }

    CDeviceTreeWidget& m_tree;
    std::vector<std::unique_ptr<ItemRecord>> m_records;
};

TEST(MyMimeData, ClaimsItsOwnFormatOnlyThroughHasFormat)
{
    MyMimeData data;
    EXPECT_TRUE(data.hasFormat(QStringLiteral("mydata")));
    EXPECT_FALSE(data.hasFormat(QStringLiteral("MyData")));
    // The format is claimed by hasFormat alone, and with exact case; code that walks formats()
    // does not see it.
    EXPECT_FALSE(data.formats().contains(QStringLiteral("mydata")));
    EXPECT_FALSE(data.hasFormat(QStringLiteral("text/plain")));
    data.setText(QStringLiteral("2"));
    EXPECT_TRUE(data.hasFormat(QStringLiteral("text/plain")));
    int item = 0;
    data.SetDragItem(&item);
    EXPECT_EQ(data.GetDragItem(), &item);
}

TEST(DeviceTree, DropChoosesTheGroupByTheTargetsLevel)
{
    CDeviceTreeWidget tree;
    DeviceTreeFixture f(tree);
    // The target is climbed to its group: C2 lies under D2 under G2, so a device dropped on C2
    // goes to G2. For G1 dropped on its own device D1 that climb ends at G1 itself, which gives
    // null, as do a dragged channel and a missing target.
    struct Case {
        const char* name;
        QTreeWidgetItem* dragged;
        QTreeWidgetItem* target;
        QTreeWidgetItem* parent;
    } cases[] = {
        {"device onto another device's channel", f.D1, f.C2, f.G2},
        {"group onto a device", f.G1, f.D2, f.G2},
        {"device onto itself", f.D1, f.D1, f.G1},
        {"group onto itself", f.G1, f.G1, nullptr},
        {"group onto its own sub-group", f.G1, f.G1a, f.G1a},
        {"group onto its own device", f.G1, f.D1, nullptr},
        {"channel onto a group", f.C1, f.G2, nullptr},
        {"nothing under the cursor", f.D1, nullptr, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDeviceTreeWidget::DropParent(c.dragged, c.target), c.parent) << c.name;
}

TEST(DeviceTree, ItemWithoutRecordIsAGroup)
{
    QTreeWidgetItem item;
    EXPECT_EQ(CDeviceTreeWidget::ItemLevel(&item), 0);
    EXPECT_EQ(CDeviceTreeWidget::ItemLevel(nullptr), 0);
}

TEST(DeviceTree, DragPictureShowsIconAndText)
{
    QTreeWidgetItem item;
    item.setText(0, QStringLiteral("Camera"));
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    item.setIcon(0, QIcon(icon));
    const QImage picture = CDeviceTreeWidget::DragPixmap(&item).toImage();
    // The width is the 16-pixel icon plus 100 pixels for the text; the height is the icon's.
    EXPECT_EQ(picture.size(), QSize(116, 16));
    EXPECT_EQ(QColor(picture.pixel(8, 8)), QColor(Qt::red));
    // The top right corner lies beyond the short text and must stay transparent, so the picture
    // has no background.
    EXPECT_EQ(qAlpha(picture.pixel(115, 0)), 0);
}

TEST(DeviceTree, PressesReportItemsAndEmptySpace)
{
    CDeviceTreeWidget tree;
    DeviceTreeFixture f(tree);
    tree.resize(200, 300);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QSignalSpy right(&tree, SIGNAL(rightClicked(QModelIndex)));
    QSignalSpy empty(&tree, SIGNAL(sig_RclickAddGroup()));

    // Rectangles from visualItemRect are in viewport coordinates, so the events go to the viewport
    // and not to the tree.
    QTest::mousePress(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(f.D2).center());
    ASSERT_EQ(right.count(), 1);
    EXPECT_EQ(tree.currentItem(), f.D2);
    QTest::mouseRelease(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(f.D2).center());
    // This point is below the seven rows, so it hits no item: the empty-space signal fires and the
    // item signal stays at one.
    QTest::mousePress(tree.viewport(), Qt::RightButton, {}, QPoint(100, 290));
    EXPECT_EQ(empty.count(), 1);
    EXPECT_EQ(right.count(), 1);
}

// Two trees side by side in one window; a real drag is started from `from` by the mouse and,
// while it runs, `during` is called; then the drag is cancelled.
class DragFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A signal spy can record an argument just when its type is registered with the
        // meta-object system.
        qRegisterMetaType<QTreeWidgetItem*>();
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(&left);
        layout->addWidget(&right);
        window.resize(500, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Returns whether a drag ran at all.
    bool DragFrom(QTreeWidget& from, QTreeWidgetItem* item, const std::function<void(const QMimeData*)>& during)
    {
        bool ran = false;
        // Finished drags are deleted later through the event loop. Removing them now keeps the
        // count below from including drags of an earlier call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const int before = from.findChildren<QDrag*>().size();
        // A running drag blocks in its own event loop until it ends, so the look at it must be
        // scheduled before the mouse moves.
        QTimer::singleShot(100, [&] {
            // Earlier drags wait for deletion; the running one is the last made.
            const QList<QDrag*> drags = from.findChildren<QDrag*>();
            // Without a new QDrag the list is no longer than before, so an old one is not taken
            // for this drag.
            if (QDrag* drag = drags.isEmpty() ? nullptr : drags.last(); drag && drags.size() > before) {
                ran = true;
                during(drag->mimeData());
            }
            // Ends the drag's event loop; without it the move event below would not return.
            QDrag::cancel();
        });
        const QPoint at = from.visualItemRect(item).center();
        QTest::mousePress(from.viewport(), Qt::LeftButton, {}, at);
        // Built by hand to carry the held left button; 30 pixels is beyond the usual distance at
        // which a press becomes a drag.
        QMouseEvent move(QEvent::MouseMove, at + QPoint(30, 0), from.viewport()->mapToGlobal(at + QPoint(30, 0)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(from.viewport(), &move);
        QTest::mouseRelease(from.viewport(), Qt::LeftButton, {}, at);
        // Outlasts the 100 ms timer even when no drag started, since its callback uses this
        // function's locals by reference.
        QTest::qWait(150);
        return ran;
    }

    // Whether `tree` accepts the running drag's payload over `item`.
    static bool Accepts(QTreeWidget& tree, QTreeWidgetItem* item, const QMimeData* data)
    {
        QDragEnterEvent enter(tree.visualItemRect(item).center(), Qt::MoveAction, data, Qt::LeftButton,
                              Qt::NoModifier);
        // Cleared first, so that acceptance can come from the tree's handler alone.
        enter.ignore();
        QApplication::sendEvent(tree.viewport(), &enter);
        return enter.isAccepted();
    }

    // Sends the drop whatever an enter event was answered, so a tree's drop handling has to refuse
    // a payload by itself.
    static void Drop(QTreeWidget& tree, QTreeWidgetItem* item, const QMimeData* data)
    {
        QDropEvent drop(tree.visualItemRect(item).center(), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &drop);
    }

    // Declared before the trees so that it is destroyed after them: the layout makes them its
    // children, and it would otherwise delete members.
    QWidget window;
    CDeviceTreeWidget left;
    CDeviceTreeWidget right;
};

TEST_F(DragFixture, DropsAreTakenOnlyFromTreesOfTheSameTag)
{
    DeviceTreeFixture l(left), r(right);
    // The left tree keeps its default tag "0", which travels as the payload's text, so the two
    // trees now differ.
    right.m_strDragTag = QStringLiteral("1");
    QSignalSpy leftDrops(&left, SIGNAL(sig_drop(QTreeWidgetItem*, QTreeWidgetItem*)));
    QSignalSpy rightDrops(&right, SIGNAL(sig_drop(QTreeWidgetItem*, QTreeWidgetItem*)));
    const bool ran = DragFrom(left, l.D1, [&](const QMimeData* data) {
        EXPECT_EQ(data->text(), QStringLiteral("0"));
        EXPECT_TRUE(data->hasFormat(QStringLiteral("mydata")));
        EXPECT_FALSE(Accepts(right, r.G2, data));
        Drop(right, r.G2, data);
        EXPECT_TRUE(Accepts(left, l.C2, data));
        Drop(left, l.C2, data);
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(rightDrops.count(), 0);
    ASSERT_EQ(leftDrops.count(), 1);
    EXPECT_EQ(leftDrops[0][0].value<QTreeWidgetItem*>(), l.D1);
    // The signal names the group D1 is to go to, not the channel C2 it was dropped on.
    EXPECT_EQ(leftDrops[0][1].value<QTreeWidgetItem*>(), l.G2);
}

TEST_F(DragFixture, RefusedTreeStillStartsDragsUntilDraggingIsSwitchedOff)
{
    DeviceTreeFixture l(left), r(right);
    // Stops this tree from taking drops but not from starting drags, so the right tree, which has
    // the same tag, still accepts D1.
    left.DisableDragDrop();
    QSignalSpy leftDrops(&left, SIGNAL(sig_drop(QTreeWidgetItem*, QTreeWidgetItem*)));
    EXPECT_TRUE(DragFrom(left, l.D1, [&](const QMimeData* data) {
        EXPECT_FALSE(Accepts(left, l.G2, data));
        Drop(left, l.G2, data);
        EXPECT_TRUE(Accepts(right, r.G2, data));
    }));
    EXPECT_EQ(leftDrops.count(), 0);

    left.SetDragEnabled(false);
    EXPECT_FALSE(DragFrom(left, l.D1, [](const QMimeData*) {}));
}

TEST_F(DragFixture, ItemWithoutIconStartsNoDrag)
{
    DeviceTreeFixture l(left);
    l.D1->setIcon(0, QIcon());
    EXPECT_FALSE(DragFrom(left, l.D1, [](const QMimeData*) {}));
}

TEST_F(DragFixture, OutsideDragsAreRefused)
{
    DeviceTreeFixture l(left);
    // It has the right format and the tree's own tag "0", but no drag is running, so the event has
    // no source tree and is refused.
    MyMimeData data;
    data.setText(QStringLiteral("0"));
    EXPECT_FALSE(Accepts(left, l.G1, &data));
}

// Roles R1 (admin, ann) and R2 (bob) in one user tree beside a device tree.
class UserDragFixture : public DragFixture {
protected:
    void SetUp() override
    {
        // Must come first: it creates the layout that the user tree is added to.
        DragFixture::SetUp();
        window.layout()->addWidget(&users);
        r1 = Add(nullptr, "R1");
        admin = Add(r1, "admin");
        ann = Add(r1, "ann");
        r2 = Add(nullptr, "R2");
        bob = Add(r2, "bob");
        users.expandAll();
        // Lets the layout place the new tree in the window already shown, before tests take item
        // positions from it.
        QApplication::processEvents();
    }
    QTreeWidgetItem* Add(QTreeWidgetItem* parent, const char* text)
    {
        auto* item = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(&users, {text});
        // With an icon on each item, a drag that does not start cannot be put down to a missing
        // one.
        QPixmap icon(16, 16);
        icon.fill(Qt::blue);
        item->setIcon(0, QIcon(icon));
        return item;
    }

    CUsertreewidget users;
    QTreeWidgetItem *r1, *admin, *ann, *r2, *bob;
};

TEST_F(UserDragFixture, RolesAndAdminAreNotDragged)
{
    EXPECT_FALSE(DragFrom(users, r1, [](const QMimeData*) {}));
    // admin sits beside ann under the same role, so its refusal depends on the user and not on the
    // place in the tree.
    EXPECT_FALSE(DragFrom(users, admin, [](const QMimeData*) {}));
}

TEST_F(UserDragFixture, UserDropOnAUserOfAnotherRoleAsksForThatRole)
{
    QSignalSpy drops(&users, SIGNAL(sig_drop(QTreeWidgetItem*, QTreeWidgetItem*)));
    const bool ran = DragFrom(users, ann, [&](const QMimeData* data) {
        EXPECT_EQ(data->text(), QStringLiteral("1"));
        EXPECT_TRUE(Accepts(users, bob, data));
        EXPECT_TRUE(Accepts(users, r2, data));
        // bob is a user, so the signal must carry his role R2 in place of the item under the
        // cursor.
        Drop(users, bob, data);
    });
    EXPECT_TRUE(ran);
    ASSERT_EQ(drops.count(), 1);
    EXPECT_EQ(drops[0][0].value<QTreeWidgetItem*>(), ann);
    EXPECT_EQ(drops[0][1].value<QTreeWidgetItem*>(), r2);
}

TEST_F(UserDragFixture, DroppedUserGoesToTheRoleOfItsTarget)
{
    EXPECT_EQ(CUsertreewidget::DropRole(bob), r2) << "a user of another role";
    EXPECT_EQ(CUsertreewidget::DropRole(r2), r2) << "another role";
    // The rule sees just the target, not the dragged user, so a drop within the user's own role
    // also yields a role.
    EXPECT_EQ(CUsertreewidget::DropRole(r1), r1) << "its own role is asked for again";
    EXPECT_EQ(CUsertreewidget::DropRole(nullptr), nullptr);
    EXPECT_TRUE(CUsertreewidget::IsDraggable(ann));
    EXPECT_FALSE(CUsertreewidget::IsDraggable(admin));
    EXPECT_FALSE(CUsertreewidget::IsDraggable(r1));
}

TEST_F(UserDragFixture, DeviceTreeDragsAreNeverTaken)
{
    DeviceTreeFixture l(left);
    // "1" is the tag the user tree's own drags carry. Even with that text a device is refused, so
    // the tag alone does not decide.
    for (const char* tag : {"0", "2", "1"}) {
        left.m_strDragTag = QString::fromLatin1(tag);
        QSignalSpy drops(&users, SIGNAL(sig_drop(QTreeWidgetItem*, QTreeWidgetItem*)));
        EXPECT_TRUE(DragFrom(left, l.D1, [&](const QMimeData* data) {
            EXPECT_FALSE(Accepts(users, bob, data)) << tag;
            Drop(users, bob, data);
        }));
        EXPECT_EQ(drops.count(), 0) << tag;
    }
}

}  // namespace
