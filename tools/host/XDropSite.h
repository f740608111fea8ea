#pragma once
// Drags over the host window belong to the client embedded in it. Qt offers every window it creates as a
// drop site (the XdndAware property), and a dragging program hands the drop to the outermost such window
// under the pointer: the host's own, where nothing takes it. With the host's windows no drop site, the
// search goes on into the client's re-parented window, whose widgets take the drop.

// Takes the drop-site offer off `window` and each of its ancestors up to and including `topLevel`.
// Does nothing without an X display (the offscreen platform of the tests).
void ForgoDropSites(unsigned long window, unsigned long topLevel);
