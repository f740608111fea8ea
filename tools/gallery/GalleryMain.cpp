// Shows every common widget in the client's skins.
//
//   rurivi_gallery [--stage DIR] [--skin 1|2]     shows the widgets of one skin
//   rurivi_gallery [--stage DIR] --out DIR         saves a picture of every window in both skins and
//                                                  checks pictures and texts; exit 1 on a fault
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QTextStream>

#include "CGalleryCheck.h"
#include "CGalleryPage.h"
#include "CGallerySkin.h"

namespace {

// Returns the word that follows the first occurrence of name, so "--skin 2" yields "2". The
// fallback covers both an absent option and one that is the last word, because the bounds test
// keeps at + 1 inside the list.
QString Argument(const QStringList& arguments, const QString& name, const QString& fallback)
{
    const int at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

// Places the windows side by side from the top left, the widget page first.
void ShowAll(const CGalleryPage& page)
{
    QPoint next(0, 0);
    int rowHeight = 0;
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    for (const CGalleryPage::Window& window : page.Windows()) {
        // WA_Resized is set on a widget that was given an explicit size. Such a window keeps it;
        // the others take their preferred size now, before the width is measured for the row.
        if (!window.widget->testAttribute(Qt::WA_Resized))
            window.widget->adjustSize();
        // Starts a new row when the window would cross the right edge: on a screen 1000 wide, a
        // window of width 400 due at x 700 moves to x 0, below the tallest frame of the row so far
        // plus 10.
        if (next.x() + window.widget->width() > screenWidth) {
            next = QPoint(0, next.y() + rowHeight + 10);
            rowHeight = 0;
        }
        window.widget->move(next);
        window.widget->show();
        next.rx() += window.widget->frameGeometry().width() + 10;
        rowHeight = qMax(rowHeight, window.widget->frameGeometry().height());
    }
}

int SavePictures(const QString& stage, const QString& out)
{
    QTextStream err(stderr);
    const QSet<QString> keys = CGalleryCheck::ContextKeys(stage + "/Language/en.ini");
    if (keys.isEmpty())
        err << "gallery: no language keys in " << stage << "/Language/en.ini\n";
    QStringList faults;
    for (const CGallerySkin::Skin& skin : CGallerySkin::kSkins) {
        // The skin is applied before the page is built, so the widgets are constructed under it
        // and each pass starts with a new page.
        CGallerySkin::Use(stage, skin);
        const QString folder = stage + "/" + skin.folder;
        for (const QString& missing : CGalleryCheck::MissingPictures(folder))
            faults << "missing picture " + missing;
        CGalleryPage page;
        ShowAll(page);
        for (const CGalleryPage::Window& window : page.Windows())
            QTest::qWaitForWindowExposed(window.widget);
        // Keeps the event loop running a little longer after exposure, so that paints and short
        // timers still pending are handled before the windows are grabbed.
        QTest::qWait(400);
        QDir().mkpath(out + "/" + skin.folder);
        for (const CGalleryPage::Window& window : page.Windows()) {
            for (const QString& raw : CGalleryCheck::RawKeys(window.widget, keys))
                faults << QString(skin.folder) + "/" + window.name + ": raw key " + raw;
            const QString file = out + "/" + skin.folder + "/" + window.name + ".png";
            if (!window.widget->grab().save(file))
                faults << "cannot save " + file;
        }
    }
    for (const QString& fault : faults)
        err << "gallery: " << fault << "\n";
    // A missing key list fails the run even with no other fault, since without keys the search for
    // raw keys has nothing to compare with.
    return (faults.isEmpty() && !keys.isEmpty()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString stage = Argument(arguments, QStringLiteral("--stage"), QStringLiteral(RURIVI_GALLERY_STAGE));
    CGallerySkin::UseLanguage(stage);
    if (arguments.contains(QStringLiteral("--out")))
        return SavePictures(stage, Argument(arguments, QStringLiteral("--out"), QString()));

    // Text that is not a number becomes 0, and any value but 2 selects the first skin.
    const int style = Argument(arguments, QStringLiteral("--skin"), QStringLiteral("1")).toInt();
    CGallerySkin::Use(stage, CGallerySkin::kSkins[style == 2 ? 1 : 0]);
    CGalleryPage page;
    ShowAll(page);
    return app.exec();
}
