#pragma once
// Texts of the tour pages: translations, the fixed name fields of the tour records, skin pictures.

#include <QString>

#include <cstddef>

namespace TourTexts {

QString Tr(const char* key);
// The text of a NUL-terminated field of `size` bytes.
QString FieldText(const char* field, size_t size);
// `name` under the skin folder ("/TourTask/ADD.png").
QString SkinPicture(const QString& name);

}  // namespace TourTexts
