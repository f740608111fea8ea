/*
 * Lets a zero result through silently; any other blocks in a modal box naming the file, and false
 * comes back once it is closed.
 */
#include "CBackupSaveMessage.h"

#include <QDir>

#include "app/CInitLanguage.h"
#include "widgets/CInformation.h"

bool CBackupSaveMessage::Saved(int result, const char* path)
{
    if (result == 0)
        return true;
    CInformation box;
    box.setModal(true);
    box.SetText(CInitLanguage::GetInstance()
                    ->GetString(LANGKEY("RecordPlan.%1 could not be saved."))
                    .arg(QDir::toNativeSeparators(QString::fromUtf8(path))));
    box.exec();
    return false;
}
