#pragma once
// The organisation tree's state pictures of the current skin's "/TreeIcon/" folder, by icon kind
// and state.

#include <QIcon>

class CLiveTreeIcons {
public:
    enum Kind { Group = 0, Recorder = 1, Channel = 2, Ipc = 3, AlarmOut = 4 };
    // An empty icon for a kind and state that have no picture.
    static QIcon Get(int kind, int state);
    // The picture's name without folder and extension; empty when none.
    static QString Name(int kind, int state);
};
