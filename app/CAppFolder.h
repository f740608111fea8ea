#pragma once
// The folder of the running program, from which the runtime tree's folders are found.

#include <QString>

class CAppFolder {
public:
    // The application object's folder when there is one, else the folder of the executable.
    static QString Path();
};
