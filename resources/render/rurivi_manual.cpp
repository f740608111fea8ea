// Lays out the user manual, an HTML text of our own, as a PDF document of A4 pages.
//
//   rurivi_manual IN.html OUT.pdf

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: rurivi_manual IN.html OUT.pdf\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "rurivi_manual: cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument manual;
    manual.setHtml(QString::fromUtf8(source.readAll()));

    // Written beside the target and renamed into place, so that a stopped build leaves no half document.
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString part = out + QStringLiteral(".part");
    {
        QPdfWriter pdf(part);
        pdf.setTitle(manual.metaInformation(QTextDocument::DocumentTitle));
        pdf.setCreator(QStringLiteral("Rurivi"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                      QPageLayout::Millimeter));
        manual.print(&pdf);
    }
    if (!QFile::exists(part) || QFile(part).size() == 0) {
        std::fprintf(stderr, "rurivi_manual: cannot write %s\n", argv[2]);
        return 1;
    }
    QFile::remove(out);
    return QFile::rename(part, out) ? 0 : 1;
}
