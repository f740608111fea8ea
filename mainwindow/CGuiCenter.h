#pragma once
// The registry of the main pages: each page is built once, on first use, on the thread that owns
// the registry (the GUI thread), and reused from then on. Live view pages exist up to four times.

#include <QObject>
#include <QPointer>
#include <QTabWidget>

#include "mainwindow/CPageNames.h"

class QWidget;

class CGuiCenter : public QObject {
    Q_OBJECT
public:
    static CGuiCenter* GetInstance();

    // Live view screen 0-3; null for any other index. A page still to build is built inside `home`,
    // the tabs it is put into next: moved in after it was built, all its widgets would be styled anew.
    QWidget* GetLiveViewWidget(int screen, QTabWidget* home = nullptr);
    QWidget* GetEventWidget() { return GetPage(5); }
    QWidget* GetPlayBackWidget() { return GetPage(7); }
    QWidget* GetEMapEditPage() { return GetPage(8); }
    QWidget* GetLogWidget() { return GetPage(9); }
    QWidget* GetDeviceConfig() { return GetPage(10); }
    QWidget* GetUsersWidget() { return GetPage(11); }
    QWidget* GetDevicesWidget() { return GetPage(12); }
    QWidget* GetTourTaskWidget() { return GetPage(13); }
    QWidget* GetEventCfg() { return GetPage(14); }
    QWidget* GetRecordPlanWidget() { return GetPage(15); }
    // The settings of page kind 16: a new modal dialog, destroyed once it closes.
    static void RunSystemConfig();

    // The page of a kind other than the live view; null when it cannot be had now.
    QWidget* GetPage(int kind);
    // The page of a kind if it exists, without creating it.
    QWidget* ExistingPage(int kind, int screen = 0) const;
    // A page's tab is closing: a page with unsaved edits asks what to do with them.
    static void AskBeforeClose(QWidget* page);
    // The client is ending: the same for every page built so far.
    void AskBeforeExit() const;

signals:
    void sig_Creat(int kind);

private slots:
    void slot_Creat(int kind);

private:
    CGuiCenter();
    static constexpr int kSlots = 16;
    QWidget* Build(int kind, int screen, QWidget* parent = nullptr) const;

    // Pages sit in the tabs of windows that delete them with themselves: a deleted page reads null.
    QPointer<QWidget> m_live[CPageNames::kLiveViewPages];
    QPointer<QWidget> m_pages[kSlots];
    int m_pendingScreen = 0;
    QPointer<QTabWidget> m_pendingHome;
};
