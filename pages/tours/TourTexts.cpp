#include "TourTexts.h"

#include <cstring>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"

namespace TourTexts {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

QString FieldText(const char* field, size_t size)
{
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, size)));
}

QString SkinPicture(const QString& name)
{
    return CGlobalContext::GetInstance()->ResourcePath + name;
}

}  // namespace TourTexts
