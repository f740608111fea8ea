#pragma once
// Texts of the tour pages: translations.

#include <QString>

namespace TourTexts {

QString Tr(const char* key);

}  // namespace TourTexts
