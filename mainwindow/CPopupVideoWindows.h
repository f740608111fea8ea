#pragma once
// The video windows outside the pages' grids that the main window looks after: the device
// configuration page's preview and the two e-map pop-up windows. While video draws into one, Qt's
// painting of it is switched off.

class CPopupVideoWindows {
public:
    static void EnableCfgPreviewRefresh(bool enable);
    // `wnd` 0 or 1; any other window is left alone.
    static void EnableEmapRefresh(int wnd, bool enable);
};
