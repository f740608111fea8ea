#pragma once
// What the tour runner drives on live page 0, carried out by the live-view handle. Installing it
// gives the tour handler this link and the main window as the GUI object its calls are posted to.

#include "logic/ITourLiveView.h"

class QObject;
class XMLPlan;

class CMainWindowTourLink : public ITourLiveView {
public:
    void Install(QObject* guiObject);
    // Stops a running tour and deletes the tour handler.
    static void Uninstall(bool tourRunning);

    // The live page's tour button: the plan runs on page 0 until it is stopped.
    static void StartTour(XMLPlan* plan);
    static void StopTour();

    void OpenVideo(uint32_t devId, uint32_t channel, uint32_t streamType, int32_t wndKey, uint32_t wndKind,
                   uint32_t autoSwitch) override;
    void CloseVideo(int32_t wndKey, uint32_t wndKind) override;
    void ChangeShowWnd(int32_t count) override;
};
