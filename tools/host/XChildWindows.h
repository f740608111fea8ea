#pragma once
// Whether an X window holds a child window: the host's page holds one once the client's main window has
// been re-parented into it. False without an X display (the offscreen platform of the tests).

bool HasChildWindows(unsigned long window);
