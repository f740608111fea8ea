/*
 * Load reads a sheet and passes it through Resolve, which replaces the marker literally, not as a
 * pattern.
 */
#include "widgets/CSkinStyleSheet.h"

#include <QFile>

#include "widgets/SharedWidgetEnv.h"

QString CSkinStyleSheet::Load(const QString& fileName)
{
    const QString folder = SharedWidgetEnv::QssFolder();
    // Without this check the bare name "/dialogsheet.qss" would be looked up from the file
    // system's root.
    if (folder.isEmpty())
        return QString();
    QFile file(folder + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return Resolve(QString::fromUtf8(file.readAll()), SharedWidgetEnv::SkinFolder());
}

QString CSkinStyleSheet::Resolve(QString sheet, const QString& skinFolder)
{
    return sheet.replace(QLatin1String(".*?"), skinFolder, Qt::CaseSensitive);
}
