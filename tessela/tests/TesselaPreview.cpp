// Shows one grid as the client would, for screenshots: tessela_preview APPFOLDER KIND WINDOWS [WHAT]
// APPFOLDER is the program folder whose ../Organization/Config.ini names the skin; KIND is the grid kind;
// WHAT is "chooser" or "editor" to open those panels too, "file" for the file view of a playback grid.
#include "CMonitorToolBar.h"
#include "CSegmentationDialog.h"
#include "CSplitCustomDialog.h"
#include "SplitLayoutManager.h"
#include "Tessela.h"

#include <QApplication>
#include <QTimer>
#include <QToolButton>

#include <vector>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 4)
        return 2;
    SplitLayoutManager::ResetInstance(QString::fromLocal8Bit(argv[1]));
    CTessela::SetLanguageFile(QString::fromLocal8Bit(argv[1]) + "/../Language/en.ini");
    // The client's own sheet lies under the grid's, as the start-up applies it.
    application.setStyleSheet(SplitLayoutManager::GetInstance()->ReadStyleSheet("/mystylesheet.qss"));
    const auto kind = static_cast<_WND_TYPE>(QString(argv[2]).toInt());
    const int windows = QString(argv[3]).toInt();
    const QString what = argc > 4 ? argv[4] : QString();

    // The page the grid sits on, in the skin's window colour.
    QWidget page;
    page.setGeometry(0, 0, 1280, 800);
    page.setObjectName("page");
    page.setStyleSheet(SplitLayoutManager::GetInstance()->style == 1 ? "QWidget#page{background-color:#191c20;}"
                                                                     : "QWidget#page{background-color:#f4f5f7;}");
    CTessela grid(&page, kind, kind == WND_TYPE_PLAYBACK ? 9 : 64);
    grid.setGeometry(0, 0, 1280, 800);
    grid.SetShowWndNo(windows);
    for (int n = 0; n < windows; n += 3) {
        grid.SetTitle(n, QString("Door %1").arg(n + 1));
        grid.EnableRefresh(n, false);
    }
    grid.SetMessage(1, "Video lost");
    if (kind == WND_TYPE_LIVE && windows > 2) {
        grid.OpenPlayBackSlider(2);
        grid.SetPlayBackSliderPos(2, 400, 1766750000);
    }
    grid.SetActiveWnd(0);
    if (kind == WND_TYPE_PLAYBACK) {
        std::vector<unsigned int> day(86400, 0x80808080u);
        for (int s = 8 * 3600; s < 12 * 3600; ++s)
            day[s] = 0xff2f6fb0u;
        for (int s = 14 * 3600; s < 15 * 3600 + 1800; ++s)
            day[s] = 0xffe5534bu;
        grid.SetTimerPeriod(day.data());
        grid.SetToolBtnEnable(true, true);
        grid.SetSpeedInfo(0, 2048);
        if (what == "file") {
            grid.ChangePlaybackViewType(PLAYBACK_VIEW_FILE);
            grid.SetProgressValue(0, 350);
        }
    }
    page.show();
    QTimer::singleShot(400, [&] {
        grid.showTitle(0);
        short h = 9, m = 30, s = 0;
        grid.SetTimerSliderPose(h, m, s);
        if (what == "chooser" && grid.MonitorToolBar())
            grid.MonitorToolBar()->Ui().btmMoreFrame->click();
        if (what == "editor") {
            auto* editor = new CSegmentationDialog(nullptr);
            editor->move(300, 150);
            editor->show();
        }
    });
    return application.exec();
}
