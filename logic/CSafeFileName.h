#pragma once
// File names built from outside texts (device names from imports, the host or a cloud list): the
// text can never lead a recording or a snapshot out of its folder.

#include <QString>

class CSafeFileName {
public:
    // The text with "/", "\", ":" and control characters replaced by "_", and every ".." by "__".
    static QString SafePart(const QString& text);
    // `folder` + "/" + `name` when the result stays inside the folder; empty otherwise.
    static QString InsideFolder(const QString& folder, const QString& name);
};
