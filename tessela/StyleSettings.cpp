/*
 * Reads appearance values from INI files in the resource folders beside the program and turns them
 * into paths, numbers, a colour and Qt style sheets. The constructor only resolves the folders.
 * LoadMonitorBarStyle and LoadWidgetStyle fill the public fields on request, and until then those
 * keep the values given in the class. Every file access goes through ReadValue, so an unknown
 * folder gives empty values instead of an error.
 */
#include "StyleSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace {

StyleSettings*& Instance()
{
    static StyleSettings* instance = nullptr;
    return instance;
}

QString FolderBesideProgram(const QString& relative)
{
    QDir dir(QCoreApplication::applicationDirPath());
    return dir.cd(relative) ? dir.absolutePath() : QString();
}

}  // namespace

QVariant StyleSettings::ReadValue(const QString& folder, const QString& fileName, const QString& key)
{
    // A folder that does not exist has no files; nothing is looked for at the filesystem root.
    if (folder.isEmpty())
        return QVariant();
    QSettings file(folder + "/" + fileName, QSettings::IniFormat);
    return file.value(key);
}

StyleSettings* StyleSettings::GetInstance()
{
    if (!Instance())
        Instance() = new StyleSettings();
    return Instance();
}

// The next GetInstance starts again from the built-in values, so loaded styles are lost and kept
// pointers are no longer valid.
void StyleSettings::ReleaseInstance()
{
    delete Instance();
    Instance() = nullptr;
}

StyleSettings::StyleSettings()
{
    m_iconsFolder = FolderBesideProgram("../Resources/icons/");
    m_outerResourcesFolder = FolderBesideProgram("../../Resources/");
    m_resourcesFolder = FolderBesideProgram("../Resources/");
    m_buttonsFolder = FolderBesideProgram("../Resources/buttons/");
}

QString StyleSettings::GetIconPath(const QString& name) const
{
    // An empty name asks for the folder itself. A name without an entry gives the folder followed
    // by a bare slash.
    if (name.isEmpty())
        return m_iconsFolder;
    return m_iconsFolder + "/" + ReadValue(m_iconsFolder, "IconSetting.Conf", "PTZ/" + name).toString();
}

// A key absent from the file reads as 0 and replaces the built-in number, so the file has to carry
// the whole group.
void StyleSettings::LoadMonitorBarStyle()
{
    auto value = [this](const char* key) {
        return ReadValue(m_resourcesFolder, "OEMStyle.conf", QString("Tessela_MonitoBar/") + key);
    };
    BarPlace = value("BarPlace").toInt();
    BarHeight = value("BarHeight").toInt();
    ContentSpace = value("ContentSpace").toInt();
    stopbtnMinWidth = value("stopbtnMinWidth").toInt();
    stopbtnMaxWidth = value("stopbtnMaxWidth").toInt();
    stopbtnHeight = value("stopbtnHeight").toInt();
    OneScreenbtnWidth = value("OneScreenbtnWidth").toInt();
    OneScreenbtnHeight = value("OneScreenbtnHeight").toInt();
    m_barStyle = value("style").toString();
}

void StyleSettings::LoadWidgetStyle()
{
    auto value = [this](const char* key) {
        return ReadValue(m_resourcesFolder, "OEMStyle.conf", QString("Tessela_Widget/") + key);
    };
    const QVariant flush = value("flushColor");
    // Unlike the texts below, the colour keeps its old value when the key is absent.
    if (flush.isValid())
        ParseColour(flush.toString(), m_flushColor);
    m_titleStyle = value("titleStyle").toString();
    m_widgetStyle = value("style").toString();
}

QString StyleSettings::ReadConfString(const QString& key, const QString& fileName) const
{
    return ReadValue(m_resourcesFolder, fileName, key).toString();
}

QString StyleSettings::ToolButtonSheet(const QString& key, bool noMenuIndicator, const QString& fileName) const
{
    auto path = [&](const char* state) {
        return m_buttonsFolder + "/" + ReadValue(m_buttonsFolder, fileName, key + "/" + state).toString();
    };
    // Filling all four places in one arg() call keeps a percent sign in one path from being taken
    // for the next placeholder.
    QString sheet = QString("QToolButton{background-image:url(%1);}QToolButton:hover{background-image:url(%2);}"
                            "QToolButton:checked{background-image:url(%3);}"
                            "QToolButton:disabled{background-image:url(%4);}")
                        .arg(path("Normal"), path("Hover"), path("Check"), path("Disable"));
    if (noMenuIndicator)
        sheet += "QToolButton::menu-indicator {image: None;}";
    return sheet;
}

// Reads red, green and blue separated by colons and keeps the alpha. "10:20:30" gives 10, 20, 30;
// with one colon the second number serves twice, so "10:20" gives 10, 20, 20. Text without a
// colon, or starting with one, changes nothing.
void StyleSettings::ParseColour(const QString& text, QColor& colour)
{
    const int first = text.indexOf(':');
    if (text.isEmpty() || first < 1)
        return;
    const QString rest = text.mid(first + 1);
    const int second = rest.indexOf(':');
    const int red = text.left(first).toInt();
    const int green = second < 0 ? rest.toInt() : rest.left(second).toInt();
    const int blue = second < 0 ? rest.toInt() : rest.mid(second + 1).toInt();
    colour.setRgb(red, green, blue, colour.alpha());
}
