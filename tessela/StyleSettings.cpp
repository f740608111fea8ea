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

StyleSettings* StyleSettings::GetInstance()
{
    if (!Instance())
        Instance() = new StyleSettings();
    return Instance();
}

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
    if (name.isEmpty())
        return m_iconsFolder;
    QSettings file(m_iconsFolder + "/IconSetting.Conf", QSettings::IniFormat);
    return m_iconsFolder + "/" + file.value("PTZ/" + name).toString();
}

void StyleSettings::LoadMonitorBarStyle()
{
    QSettings file(m_resourcesFolder + "/OEMStyle.conf", QSettings::IniFormat);
    file.beginGroup("Tessela_MonitoBar");
    BarPlace = file.value("BarPlace").toInt();
    BarHeight = file.value("BarHeight").toInt();
    ContentSpace = file.value("ContentSpace").toInt();
    stopbtnMinWidth = file.value("stopbtnMinWidth").toInt();
    stopbtnMaxWidth = file.value("stopbtnMaxWidth").toInt();
    stopbtnHeight = file.value("stopbtnHeight").toInt();
    OneScreenbtnWidth = file.value("OneScreenbtnWidth").toInt();
    OneScreenbtnHeight = file.value("OneScreenbtnHeight").toInt();
    m_barStyle = file.value("style").toString();
}

void StyleSettings::LoadWidgetStyle()
{
    QSettings file(m_resourcesFolder + "/OEMStyle.conf", QSettings::IniFormat);
    file.beginGroup("Tessela_Widget");
    if (file.contains("flushColor"))
        ParseColour(file.value("flushColor").toString(), m_flushColor);
    m_titleStyle = file.value("titleStyle").toString();
    m_widgetStyle = file.value("style").toString();
}

QString StyleSettings::ReadConfString(const QString& key, const QString& fileName) const
{
    QSettings file(m_resourcesFolder + "/" + fileName, QSettings::IniFormat);
    return file.value(key).toString();
}

QString StyleSettings::ToolButtonSheet(const QString& key, bool noMenuIndicator, const QString& fileName) const
{
    QSettings file(m_buttonsFolder + "/" + fileName, QSettings::IniFormat);
    auto path = [&](const char* state) { return m_buttonsFolder + "/" + file.value(key + "/" + state).toString(); };
    QString sheet = QString("QToolButton{background-image:url(%1);}QToolButton:hover{background-image:url(%2);}"
                            "QToolButton:checked{background-image:url(%3);}"
                            "QToolButton:disabled{background-image:url(%4);}")
                        .arg(path("Normal"), path("Hover"), path("Check"), path("Disable"));
    if (noMenuIndicator)
        sheet += "QToolButton::menu-indicator {image: None;}";
    return sheet;
}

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
