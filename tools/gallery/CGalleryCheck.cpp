/*
 * Finds two kinds of trouble in a skin: pictures that do not load and visible texts that are still
 * translation keys. The pictures to try come from a fixed table and from the url() entries of the
 * style sheets. For the texts, the caller first has the set of keys read from the language file,
 * then passes it in with a window that is already shown. Nothing is kept between calls.
 */
#include "CGalleryCheck.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// The pictures the common widgets load by name.
const char* const kNamedPictures[] = {
    "/Common/Warning_tip.png", "/TabImages/TextTip.png",  "/Dialog/file.png",         "/Dialog/Checked.png",
    "/Dialog/Unchecked.png",   "/LiveView/1234567.png",   "/LiveView/12345678.png",   "/LiveView/123456789.png",
    "/TreeIcon/Group.png",     "/TreeIcon/DVROnline.png", "/TreeIcon/DVROffline.png", "/TreeIcon/CameraOnline.png",
    "/TreeIcon/IPCOnline.png", "/TreeIcon/AlarmIn.png",   "/TreeIcon/AlarmOut.png",   "/User/Search.png",
    "/User/Edit.png",          "/Playback/al.png",        "/Playback/ar.png",
};
const char* const kSheets[] = {"/Qss/mystylesheet.qss", "/Qss/dialogsheet.qss", "/Qss/Calendarsheet.qss"};

QStringList SheetPictures(const QString& skinFolder)
{
    QStringList pictures;
    for (const char* sheet : kSheets) {
        QFile file(skinFolder + sheet);
        if (!file.open(QIODevice::ReadOnly)) {
            // The sheet's own name goes into the list: it does not load as a picture, so
            // MissingPictures reports the unreadable sheet as missing.
            pictures << QString::fromLatin1(sheet);
            continue;
        }
        const QString text = QString::fromUtf8(file.readAll());
        // The pattern wants the literal characters .*? after the bracket and captures what
        // follows: url(.*?/User/Edit.png) gives /User/Edit.png, with the leading slash needed to
        // join it to the skin folder.
        for (auto it = QRegularExpression(QStringLiteral(R"(url\(\.\*\?([^)]*)\))")).globalMatch(text); it.hasNext();)
            pictures << it.next().captured(1);
    }
    return pictures;
}

void Check(QStringList& raw, const QSet<QString>& keys, const QString& text, const QString& where)
{
    if (keys.contains(text))
        raw << where + ": " + text;
}

}  // namespace

QStringList CGalleryCheck::MissingPictures(const QString& skinFolder)
{
    QStringList wanted;
    for (const char* picture : kNamedPictures)
        wanted << QString::fromLatin1(picture);
    wanted << SheetPictures(skinFolder);
    QStringList missing;
    // Loading the whole image also catches a file that exists but cannot be decoded. A picture
    // named twice is reported twice.
    for (const QString& picture : wanted)
        if (QImage(skinFolder + picture).isNull())
            missing << skinFolder + picture;
    return missing;
}

QSet<QString> CGalleryCheck::ContextKeys(const QString& languageFile)
{
    QSet<QString> keys;
    QFile file(languageFile);
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    bool strings = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith('[')) {
            strings = trimmed == QLatin1String("[String]");
            continue;
        }
        const int equals = trimmed.indexOf('=');
        if (!strings || equals < 0)
            continue;
        const QString key = trimmed.left(equals);
        // MyCtrl.OK=Okay is kept, while OK=Okay has no context and is skipped. A key equal to its
        // own text is left out, because showing it is then correct.
        if (QRegularExpression(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*\\.")).match(key).hasMatch() &&
            key != trimmed.mid(equals + 1))
            keys.insert(key);
    }
    return keys;
}

QStringList CGalleryCheck::RawKeys(QWidget* window, const QSet<QString>& keys)
{
    QStringList raw;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // findChildren returns only descendants, so the window itself is added.
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        // Before the window is shown its widgets are not visible either, and the result would be
        // empty.
        if (!widget->isVisible())
            continue;
        const QString where = QString::fromLatin1(widget->metaObject()->className());
        Check(raw, keys, widget->windowTitle(), where);
        Check(raw, keys, widget->toolTip(), where);
        if (auto* label = qobject_cast<QLabel*>(widget))
            Check(raw, keys, label->text(), where);
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            Check(raw, keys, button->text(), where);
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            Check(raw, keys, edit->text(), where);
            Check(raw, keys, edit->placeholderText(), where);
        }
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            Check(raw, keys, group->title(), where);
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < combo->count(); ++i)
                Check(raw, keys, combo->itemText(i), where);
        // Collapsed branches are walked too, but only the first column is read.
        if (auto* tree = qobject_cast<QTreeWidget*>(widget))
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                Check(raw, keys, (*it)->text(0), where);
        if (auto* table = qobject_cast<QTableWidget*>(widget))
            for (int row = 0; row < table->rowCount(); ++row)
                for (int column = 0; column < table->columnCount(); ++column)
                    if (QTableWidgetItem* item = table->item(row, column))
                        Check(raw, keys, item->text(), where);
    }
    return raw;
}
