#pragma once
// A throw-away runtime tree: <root>/bin is the application folder, beside it Organization/ and
// whatever a test adds.

#include "testsupport/TempQtFolder.h"

class TempTree : public TempQtFolder {
public:
    TempTree() { MakeFolder("bin"); }

    QString AppDir() const { return Path("bin"); }
};
