// Every picture button of the skins' style sheets, in the widget the client builds it in and at the size it
// gets there, under the application's sheet as the start-up applies it: each draws its picture whole.
#include <cstring>
#include <memory>
#include <vector>

#include <QAction>
#include <QActionGroup>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QToolButton>

#include <gtest/gtest.h>

#include "CLogin.h"
#include "CLoginPLV.h"
#include "CMonitorToolBar.h"
#include "CVideoTitleWidget.h"
#include "SplitLayoutManager.h"
#include "Tessela.h"
#include "app/CGlobalContext.h"
#include "logic/VG_Record_Result_Info.h"
#include "mainwindow/CStartup.h"
#include "pages/alarms/CEventCfg.h"
#include "pages/playback/CDownloadDialog.h"
#include "pages/playback/CPlayBackWidget.h"
#include "pages/playback/DownloadTask.h"
#include "pages/playback/CSeachResultsDialog.h"
#include "pages/devices/CDevicesWidget.h"
#include "pages/emap/CEMapEditPage.h"
#include "pages/tours/CTaskEditDialog.h"
#include "pages/tours/CTourTaskWidget.h"
#include "store/tours/XMLMonitorScheme.h"
#include "store/tours/XMLPlan.h"
#include "store/tours/XMLTask.h"
#include "store/tours/XMLWindow.h"
#include "pages/users/CUsersWidget.h"
#include "pages/recordplan/CChannelWidget.h"
#include "pages/recordplan/CRecordPlanWidget.h"
#include "widgets/CIconButton.h"
#include "store/COrgDataStore.h"
#include "store/DeviceInfo.h"
#include "store/XMLDeviceInfo.h"
#include "store/tests/StoreTestTree.h"
#include "testsupport/TempQtFolder.h"
#include "widgets/CTitleDialog.h"
#include "widgets/CTurePageWidget.h"

namespace {

QString Stage()
{
    return QString::fromLocal8Bit(qgetenv("RURIVI_STAGE"));
}

// One selector of a sheet that gives a push or tool button a picture.
struct PictureRule {
    QStringList scope;   // the selector's outer parts: class names or "#name"
    QString type;        // QPushButton or QToolButton
    QString name;        // the button's object name
    QString state;       // ":checked:disabled" and the like, empty for the plain look
    QString picture;     // the picture's file
    bool stretched;      // border-image: drawn over the whole button
    QString text;        // the whole rule as the sheet holds it, the skin folder filled in
    QString where;       // sheet and selector, for messages
};

std::vector<PictureRule> PictureRules(const QString& skin)
{
    std::vector<PictureRule> rules;
    const QRegularExpression ruleText(QStringLiteral(R"(([^{}]+)\{([^{}]*)\})"));
    const QRegularExpression target(QStringLiteral(R"(^(QPushButton|QToolButton)#(\w+)((?::[a-z]+)*)$)"));
    const QRegularExpression image(QStringLiteral(R"((?:^|[;\s])(border-image|image)\s*:\s*url\(([^)]*)\))"));
    for (const QString& file : QDir(skin + "/Qss").entryList({"*.qss"}, QDir::Files, QDir::Name)) {
        QFile sheet(skin + "/Qss/" + file);
        EXPECT_TRUE(sheet.open(QIODevice::ReadOnly)) << file.toStdString();
        const QString text = QString::fromUtf8(sheet.readAll()).remove(QRegularExpression(R"(/\*.*?\*/)",
            QRegularExpression::DotMatchesEverythingOption));
        for (auto it = ruleText.globalMatch(text); it.hasNext();) {
            const auto rule = it.next();
            const auto picture = image.match(rule.captured(2));
            if (!picture.hasMatch())
                continue;
            for (const QString& selector : rule.captured(1).split(',')) {
                QStringList parts = selector.trimmed().split(QRegularExpression(R"([\s>]+)"), Qt::SkipEmptyParts);
                const auto button = parts.isEmpty() ? QRegularExpressionMatch() : target.match(parts.takeLast());
                if (!button.hasMatch())
                    continue;
                rules.push_back({parts, button.captured(1), button.captured(2), button.captured(3),
                                 QString(picture.captured(2)).replace(".*?", skin),
                                 picture.captured(1) == "border-image",
                                 rule.captured(0).trimmed().replace(".*?", skin), file + ": " + selector.trimmed()});
            }
        }
    }
    return rules;
}

bool InScope(const QAbstractButton* button, const QStringList& scope)
{
    for (const QString& part : scope) {
        bool found = false;
        for (const QObject* above = button->parent(); above && !found; above = above->parent())
            found = part.startsWith('#') ? above->objectName() == part.mid(1) : above->inherits(part.toLatin1());
        if (!found)
            return false;
    }
    return true;
}

// The sheets that reach the button: its own, its windows' and the application's.
bool SheetReaches(const PictureRule& rule, const QAbstractButton* button)
{
    if (qApp->styleSheet().contains(rule.text))
        return true;
    for (const QWidget* widget = button; widget; widget = widget->parentWidget())
        if (widget->styleSheet().contains(rule.text))
            return true;
    return false;
}

bool Targets(const PictureRule& rule, const QAbstractButton* button)
{
    return button->objectName() == rule.name && button->inherits(rule.type.toLatin1()) && InScope(button, rule.scope) &&
           SheetReaches(rule, button);
}

// The button in the look of a state for as long as it lives.
class LookOfState {
public:
    LookOfState(QAbstractButton* button, const QString& state) : m_button(button)
    {
        QAction* action = qobject_cast<QToolButton*>(button) ? static_cast<QToolButton*>(button)->defaultAction() : nullptr;
        m_group = action ? action->actionGroup() : nullptr;
        if (m_group) {
            m_exclusive = m_group->isExclusive();
            m_group->setExclusive(false);
        }
        m_checked = button->isChecked();
        button->setChecked(state.contains(":checked"));
        m_enabled = button->isEnabled();
        button->setEnabled(!state.contains(":disabled"));
        if (state.contains(":hover")) {
            // A push button takes the hover look from the mouse moving over it, not from the flag alone.
            button->setAttribute(Qt::WA_UnderMouse, true);
            const QPointF centre = QRectF(button->rect()).center();
            QMouseEvent move(QEvent::MouseMove, centre, button->mapToGlobal(centre.toPoint()), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(button, &move);
        }
        button->setDown(state.contains(":pressed"));
    }
    ~LookOfState()
    {
        m_button->setDown(false);
        m_button->setAttribute(Qt::WA_UnderMouse, false);
        m_button->setEnabled(m_enabled);
        m_button->setChecked(m_checked);
        if (m_group)
            m_group->setExclusive(m_exclusive);
    }

private:
    QAbstractButton* m_button;
    QActionGroup* m_group = nullptr;
    bool m_exclusive = false;
    bool m_checked = false;
    bool m_enabled = true;
};

QImage Grab(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The button as drawn, and as it would be drawn with the rule's picture at its own size (or stretched
// over it for a border image) on what the button draws without any picture.
struct Looks {
    QImage drawn;
    QImage expected;
};

Looks Draw(QAbstractButton* button, const PictureRule& rule, const QImage& picture)
{
    Looks looks;
    looks.drawn = Grab(button);
    const QString own = button->styleSheet();
    button->setStyleSheet("* { image: none; border-image: none; }");
    looks.expected = Grab(button);
    button->setStyleSheet(own);
    QPainter painter(&looks.expected);
    if (rule.stretched)
        painter.drawImage(looks.expected.rect(), picture);
    else
        painter.drawImage((looks.expected.width() - picture.width()) / 2, (looks.expected.height() - picture.height()) / 2,
                          picture);
    return looks;
}

int DifferingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + b.width() * b.height();
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > 24 || qAbs(qGreen(p) - qGreen(q)) > 24 || qAbs(qBlue(p) - qBlue(q)) > 24 ||
                qAbs(qAlpha(p) - qAlpha(q)) > 24)
                ++differing;
        }
    return differing;
}

int OpaquePixels(const QImage& image)
{
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) > 128;
    return opaque;
}

// The windows that hold the picture buttons, built, sized and shown as the client shows them, in one skin.
class SkinWindows {
public:
    explicit SkinWindows(int style)
    {
        const QString skin = style == 1 ? "ResourcesBlank" : "ResourcesWhite";
        m_tree.MakeFolder("bin");
        m_tree.Write("Organization/Config.ini", QString("[style]\nstyle=%1\n").arg(style).toUtf8());
        QFile::link(Stage() + "/" + skin, m_tree.Path(skin));
        CGlobalContext* context = CGlobalContext::GetInstance();
        context->Style = style;
        context->OrgPath = m_tree.Path("Organization");
        context->ResourcePath = m_tree.Path(skin);
        context->QssPath = context->ResourcePath + "/Qss";
        SplitLayoutManager::ResetInstance(m_tree.Path("bin"));
        CStartup::ApplyStyleSheet();

        m_page = std::make_unique<QWidget>();
        m_page->resize(1280, 800);
        auto* live = new CTessela(m_page.get(), WND_TYPE_LIVE, 64);
        live->setGeometry(0, 0, 1280, 800);
        live->SetShowWndNo(4);
        live->EnableRefresh(0, false);
        live->SetTitle(0, "Gate");
        m_page->show();
        live->OpenPlayBackSlider(1);

        m_playback = std::make_unique<CTessela>(nullptr, WND_TYPE_PLAYBACK, 9);
        m_playback->resize(1280, 800);
        m_playback->SetShowWndNo(4);
        m_playback->SetToolBtnEnable(true, true);
        m_playback->show();

        m_pager = std::make_unique<CTurePageWidget>();
        m_pager->resize(700, 30);
        m_pager->show();
        m_dialog = std::make_unique<CTitleDialog>();
        m_dialog->resize(325, 169);
        m_dialog->show();
        m_login = std::make_unique<CLogin>();
        m_login->resize(754, 478);
        m_login->show();
        m_uprightLogin = std::make_unique<CLoginPLV>();
        m_uprightLogin->show();
        // The playback page's search results with one recording on a device: its play and download buttons.
        m_playbackPage = std::make_unique<CPlayBackWidget>();
        m_playbackPage->show();
        RECORD_FILE_INFO record{};
        record.startTime = 1700000000u;
        record.endTime = record.startTime + 600u;
        VG_Record_Result_Info found{1, 1, &record, 0, 0};
        m_playbackPage->ResultsDialog()->slot_onSearched(1, 0, QStringLiteral("127.0.0.21"), 0);
        m_playbackPage->ResultsDialog()->slot_InsertRecords(found);
        m_playbackPage->ResultsDialog()->show();
        m_devices = DevicesPageWithOneRow();
        // The e-map page: the map view's control panel and the navigator's toggle.
        m_emap = std::make_unique<CEMapEditPage>();
        m_emap->resize(1280, 800);
        m_emap->show();
        ShowDownloadListAndLinkage();
        ShowTourPageAndEditor();
        m_users = std::make_unique<CUsersWidget>();
        m_users->resize(1280, 800);
        m_users->show();
        // The record plan page with a tile of the device, on its channel tab and, as a second page, on its week.
        for (auto* page : {&m_recordPlan, &m_recordWeek}) {
            *page = std::make_unique<CRecordPlanWidget>();
            (*page)->resize(1280, 800);
            (*page)->Channels()->AddChannel(COrgDataStore::GetInstance()->GetDevIdByAddress("192.168.1.20"), 0);
            (*page)->show();
        }
        m_recordWeek->PlanTab()->click();
        Settle();
        // The layout chooser, a pop-up, then the bar over a cell under the mouse, whose remote-control button
        // shows over a remote-controlled cell.
        live->MonitorToolBar()->Ui().btmMoreFrame->click();
        live->showTitle(0);
        live->TitleBar()->ShowRemoteControl(true);
        Settle();
    }
    ~SkinWindows()
    {
        m_emap.reset();
        m_linkage.reset();
        m_tourEditor.reset();
        m_tours.reset();
        m_task.reset();
        m_users.reset();
        m_recordPlan.reset();
        m_recordWeek.reset();
        m_devices.reset();
        COrgDataStore::ReleaseInstance();
        qApp->setStyleSheet(QString());
        SplitLayoutManager::ReleaseInstance();
        CGlobalContext::GetInstance()->OrgPath.clear();
    }

    std::vector<QAbstractButton*> Buttons() const
    {
        std::vector<QAbstractButton*> buttons;
        for (QWidget* window : std::initializer_list<QWidget*>{m_page.get(), m_playback.get(), m_pager.get(),
                                                               m_dialog.get(), m_login.get(), m_uprightLogin.get(),
                                                               m_playbackPage.get(), m_devices.get(), m_tours.get(),
                                                               m_tourEditor.get(), m_users.get(), m_emap.get(), m_recordPlan.get(),
                                                               m_recordWeek.get(),
                                                               m_playbackPage->DownloadList(), m_linkage.get()})
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
                buttons.push_back(button);
        return buttons;
    }

private:
    // The devices page at the client's size, its row of a logged-in device showing every row button.
    static std::unique_ptr<CDevicesWidget> DevicesPageWithOneRow()
    {
        XMLDeviceInfo::CreateDefaultFile();
        COrgDataStore::GetInstance()->LoadAll();
        CGlobalContext::GetInstance()->MenuRights = 0xFFFF;
        DEVICE_INFO device;
        std::strncpy(device.DevName, "Gate", sizeof(device.DevName) - 1);
        std::strncpy(device.Adress, "192.168.1.20", sizeof(device.Adress) - 1);
        device.Port = 8000;
        device.Status = 11;
        device.LoginHandle = 9;
        COrgDataStore::GetInstance()->AddDevice(&device, false);
        auto page = std::make_unique<CDevicesWidget>();
        page->resize(1280, 800);
        page->show();
        return page;
    }

    // The playback page's download list with one task of the devices page's device (its pause and delete
    // buttons), and the alarm linkage page on that device's first channel with open video on (its switches
    // and the mark of the edited event).
    void ShowDownloadListAndLinkage()
    {
        const int devId = COrgDataStore::GetInstance()->GetDevIdByAddress("192.168.1.20");
        auto* task = new DownloadTask;
        task->devID = devId;
        task->nPlayKind = DownloadTask::kByTime;
        task->startTime = 1700000000u;
        task->endTime = task->startTime + 60u;
        m_playbackPage->DownloadList()->AddTask(task);
        m_playbackPage->DownloadList()->resize(750, 500);
        m_playbackPage->DownloadList()->show();
        m_linkage = std::make_unique<CEventCfg>();
        m_linkage->resize(1280, 800);
        m_linkage->show();
        m_linkage->slot_currentCHNNL(devId, 0, 0);
        m_linkage->findChild<QAbstractButton*>(QStringLiteral("btnOpen"))->click();
    }

    // The tour page showing a plan of one task, and the task editor with one channel step of the
    // devices page's device: the tiles' and the step row's buttons.
    void ShowTourPageAndEditor()
    {
        XMLPlan* plan = COrgDataStore::GetInstance()->GetMonitorScheme()->AddPlan("plan");
        plan->AddTask(new XMLTask(0, "task", 4, 10));
        m_tours = std::make_unique<CTourTaskWidget>();
        m_tours->resize(1280, 800);
        m_tours->show();
        m_tours->PlanList()->setCurrentRow(0);
        const int devId = COrgDataStore::GetInstance()->GetDevIdByAddress("192.168.1.20");
        m_task = std::make_unique<XMLTask>(0, "task", 4, 10);
        m_task->GetWindow(0)->AddChannel(devId, 0, 2, 10, 0);
        m_tourEditor = std::make_unique<CTaskEditDialog>();
        m_tourEditor->resize(960, 720);
        m_tourEditor->SetTask(m_task.get());
        m_tourEditor->show();
    }

    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    TempQtFolder m_tree;
    StoreTestTree m_store;
    std::unique_ptr<QWidget> m_page;
    std::unique_ptr<CTessela> m_playback;
    std::unique_ptr<CTurePageWidget> m_pager;
    std::unique_ptr<CTitleDialog> m_dialog;
    std::unique_ptr<CLogin> m_login;
    std::unique_ptr<CLoginPLV> m_uprightLogin;
    std::unique_ptr<CPlayBackWidget> m_playbackPage;
    std::unique_ptr<CDevicesWidget> m_devices;
    std::unique_ptr<CEMapEditPage> m_emap;
    std::unique_ptr<XMLTask> m_task;
    std::unique_ptr<CTourTaskWidget> m_tours;
    std::unique_ptr<CTaskEditDialog> m_tourEditor;
    std::unique_ptr<CUsersWidget> m_users;
    std::unique_ptr<CRecordPlanWidget> m_recordPlan;
    std::unique_ptr<CRecordPlanWidget> m_recordWeek;
    std::unique_ptr<CEventCfg> m_linkage;
};

}  // namespace

TEST(PictureButtons, EachDrawsItsPictureWholeInEverySkin)
{
    for (int style : {1, 2}) {
        SCOPED_TRACE(style == 1 ? "dark skin" : "white skin");
        SkinWindows windows(style);
        const std::vector<PictureRule> rules = PictureRules(CGlobalContext::GetInstance()->ResourcePath);
        ASSERT_GT(rules.size(), 40u) << "the sheets were not read";
        const std::vector<QAbstractButton*> buttons = windows.Buttons();
        for (size_t r = 0; r < rules.size(); ++r) {
            const PictureRule& rule = rules[r];
            SCOPED_TRACE(rule.where.toStdString());
            const QImage picture = QImage(rule.picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            EXPECT_FALSE(picture.isNull()) << rule.picture.toStdString();
            int drawnFor = 0;
            for (QAbstractButton* button : buttons) {
                if (!button->isVisible() || !Targets(rule, button))
                    continue;
                // A rule with a narrower scope for the same button and state decides its look.
                bool overruled = false;
                for (const PictureRule& other : rules)
                    overruled |= &other != &rule && other.state == rule.state && other.scope.size() > rule.scope.size() &&
                                 Targets(other, button);
                if (overruled)
                    continue;
                ++drawnFor;
                EXPECT_TRUE(button->isCheckable() || !rule.state.contains(":checked"))
                    << "a checked look of a button that never checks";
                LookOfState look(button, rule.state);
                const Looks looks = Draw(button, rule, picture);
                const int wrong = DifferingPixels(looks.drawn, looks.expected);
                EXPECT_LE(wrong, OpaquePixels(picture) / 20)
                    << "a " << button->width() << " x " << button->height() << " button misses its "
                    << picture.width() << " x " << picture.height() << " picture " << rule.picture.toStdString();
            }
            EXPECT_GT(drawnFor, 0) << "no window of the client shows this button";
        }
    }
}
