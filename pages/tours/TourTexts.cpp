/*
 * Fetches a text by key from the CInitLanguage singleton at each call.
 */
#include "TourTexts.h"

#include "app/CInitLanguage.h"

namespace TourTexts {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

}  // namespace TourTexts
