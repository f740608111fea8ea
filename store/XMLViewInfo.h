#pragma once
// viewinfo.xml: view groups and saved views. Every operation reads the file afresh and writes it
// back whole when it changed something. A file that exists but does not parse is kept untouched:
// the operation then works on the default content in memory and writes nothing.

#include "store/SavedView.h"

#include <QMap>
#include <QString>

class XMLViewInfo {
public:
    static bool CreateFile();
    // The mutating operations answer true when the file was written.
    static bool AddGroup(const QString& name);
    static bool DeleteGroup(const QString& id);
    static bool RenameGroup(const QString& id, const QString& name);
    static bool HasGroupName(const QString& name);
    static void GetGroups(QMap<QString, QString>& groups);
    static bool AddView(const SAVED_VIEW& view);
    static bool RenameView(const QString& id, const QString& name);
    static bool DeleteView(const QString& id);
    static bool HasViewName(const QString& name);
    static void GetViews(QMap<QString, QString>& views, const QString& groupId);
    static void ReadView(SAVED_VIEW& view, const QString& id);
};
