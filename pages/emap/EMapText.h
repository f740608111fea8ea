#pragma once
// The translation of a text key of the e-map, and the skin's e-map pictures.

#include <QString>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"

inline QString EMapText(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

// A picture of the skin folder by its path from there ("/Emap/map_camera.png").
inline QString EMapSkinPath(const char* relative)
{
    return CGlobalContext::GetInstance()->ResourcePath + QString::fromLatin1(relative);
}
