#pragma once
// File names built from outside texts (device names from imports, the host or a cloud list): the
// text can never lead a recording or a snapshot out of its folder, and no file takes another's name.

#include <QString>

class CSafeFileName {
public:
    // The text with "/", "\", ":" and control characters replaced by "_", and every ".." by "__".
    static QString SafePart(const QString& text);
    // `folder` + "/" + `name` when the result stays inside the folder; empty otherwise.
    static QString InsideFolder(const QString& folder, const QString& name);
    // As InsideFolder, with "_2", "_3", ... before the extension when a file of that name is there.
    // Names carry the time to the second, so two files of one channel can meet; the file is created
    // empty at once, so no later recording or snapshot takes its name. Empty when no file can be made.
    static QString ReserveInside(const QString& folder, const QString& name);
    // Removes a file ReserveInside made when nothing was written to it.
    static void DropReserved(const QString& path);
};
