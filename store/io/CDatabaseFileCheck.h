#pragma once
// A database file of the client (the log database, the record index) checked before it is opened.
// SQLite opens almost any file and writes its tables into it, so a damaged file would take new
// writes over what it still holds and show nothing. A file that fails the check is moved aside
// under a dated name, untouched, and the user is told which file it was and where it lies now; the
// caller then makes a fresh one at the old name.

#include <QString>

class CDatabaseFileCheck {
public:
    // `what` names the file for the user ("the log database"). True when `path` can be opened: it is
    // missing (a fresh file is made), or sound. False only when a damaged file could not be moved.
    static bool SetAsideIfDamaged(const QString& path, const QString& what);
    // Why the file at `path` is not a sound database; empty when it is (or is missing).
    static QString Damage(const QString& path);
    // The free name "<base>-damaged-<yyyyMMdd-hhmmss>[_N].<suffix>" beside `path`.
    static QString AsideName(const QString& path);
};
