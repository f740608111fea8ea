#pragma once
// What the gallery checks in the skin it shows: the pictures the widgets name exist and load, and
// no visible text is a raw translation key.

#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

class CGalleryCheck {
public:
    // Every picture below `skinFolder` that the widgets name, and those named by its style sheets.
    static QStringList MissingPictures(const QString& skinFolder);
    // The keys of the language file that have a context ("MyCtrl.OK") and a text of their own.
    static QSet<QString> ContextKeys(const QString& languageFile);
    // Texts shown by `window` and its visible children that are such keys.
    static QStringList RawKeys(QWidget* window, const QSet<QString>& keys);
};
