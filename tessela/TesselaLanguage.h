#pragma once
// The grid library's own translation lookup over one library-wide language file.

#include <QString>

// Marks a translation key that is looked up later.
#ifndef LANGKEY
#define LANGKEY(key) key
#endif

namespace tessela {

// The first non-empty path wins; later calls change nothing.
void SetLanguagePath(const QString& path);
// The text stored under "String/" + key, or the key itself when there is none.
QString GetString(const QString& key);

}  // namespace tessela
