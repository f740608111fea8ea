#pragma once
// What the widgets compiled into both the client and the grid library ask of the deliverable around
// them. Each deliverable defines these functions once: the client from its global context, the grid
// library from its split-layout manager. The shared widgets include nothing else of either.

#include <QString>

namespace SharedWidgetEnv {

// Absolute path of the skin folder, without a trailing separator; empty when there is none.
QString SkinFolder();
// Absolute path of the skin's style sheet folder ("Qss"); empty when there is none.
QString QssFolder();
// Whether a title dialog built with `asked` gets a translucent background.
bool Translucent(bool asked);

}  // namespace SharedWidgetEnv
