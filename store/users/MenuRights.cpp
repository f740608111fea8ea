/*
 * Maps a check box's displayed text back to mask bits by translating the table's keys and
 * comparing the results.
 */
#include "MenuRights.h"

#include "app/CInitLanguage.h"

namespace MenuRights {

void AddMenuRight(uint32_t& mask, const QString& checkBoxText)
{
    const CInitLanguage* language = CInitLanguage::GetInstance();
    for (const Entry& entry : kMenuRights)
        if (language->GetString(entry.key) == checkBoxText)
            mask |= entry.bit;
}

}  // namespace MenuRights
