#pragma once
// Process-wide style values of the grid library: resource folders beside the program, the picture
// labels' flush colour and bar metrics with their built-in values.

#include <QColor>
#include <QString>
#include <QVariant>

class StyleSettings {
public:
    static StyleSettings* GetInstance();
    static void ReleaseInstance();

    QString GetIconPath(const QString& name) const;
    QString GetResourcesFolder() const { return m_resourcesFolder; }
    void LoadMonitorBarStyle();
    void LoadWidgetStyle();
    QString ReadConfString(const QString& key, const QString& fileName) const;
    QString ToolButtonSheet(const QString& key, bool noMenuIndicator, const QString& fileName) const;
    static void ParseColour(const QString& text, QColor& colour);
    // The value of key in the INI file fileName of folder; none when the folder is unknown.
    static QVariant ReadValue(const QString& folder, const QString& fileName, const QString& key);

    QString m_iconsFolder;
    QString m_resourcesFolder;
    QString m_buttonsFolder;
    QString m_barStyle;
    QString m_titleStyle;
    QString m_widgetStyle;
    QString m_outerResourcesFolder;
    QColor m_flushColor{249, 249, 249, 255};
    int BarPlace = 0;
    int BarHeight = 28;
    int ContentSpace = 0;
    int stopbtnHeight = 25;
    int stopbtnMaxWidth = 75;
    int stopbtnMinWidth = 75;
    int OneScreenbtnHeight = 25;
    int OneScreenbtnWidth = 41;

private:
    StyleSettings();
};
