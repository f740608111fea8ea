// Renders one picture of the skin: an SVG whose colours are palette names ("@fg@") becomes a PNG of the
// SVG's own size, drawn with the colours of one skin's palette.
//
//   rurivi_svgrender PALETTE.ini IN.svg OUT.png

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSettings>
#include <QSvgRenderer>
#include <cstdio>

namespace {

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces every "@name@" by the palette's colour; an unknown name is an error, so no picture is drawn black.
bool ApplyPalette(QByteArray& svg, const QString& palettePath, QString& unknown)
{
    QSettings palette(palettePath, QSettings::IniFormat);
    palette.beginGroup(QStringLiteral("Palette"));
    QString text = QString::fromUtf8(svg);
    const QRegularExpression name(QStringLiteral("@([a-z_0-9]+)@"));
    QString out;
    int last = 0;
    for (auto it = name.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const QString colour = palette.value(match.captured(1)).toString();
        if (colour.isEmpty()) {
            unknown = match.captured(1);
            return false;
        }
        out += text.midRef(last, match.capturedStart() - last) + colour;
        last = match.capturedEnd();
    }
    out += text.midRef(last);
    svg = out.toUtf8();
    return true;
}

bool SavePng(const QImage& image, const QString& path)
{
    const QString part = path + QStringLiteral(".part");
    if (!image.save(part, "PNG"))
        return false;
    QFile::remove(path);
    return QFile::rename(part, path);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: rurivi_svgrender PALETTE.ini IN.svg OUT.png\n");
        return 2;
    }
    QByteArray svg = ReadFile(QString::fromLocal8Bit(argv[2]));
    QString unknown;
    if (svg.isEmpty() || !ApplyPalette(svg, QString::fromLocal8Bit(argv[1]), unknown)) {
        std::fprintf(stderr, "rurivi_svgrender: %s: %s\n", argv[2],
                     svg.isEmpty() ? "cannot read" : qPrintable("no palette colour " + unknown));
        return 1;
    }
    QSvgRenderer renderer(svg);
    const QSize size = renderer.defaultSize();
    if (!renderer.isValid() || size.isEmpty()) {
        std::fprintf(stderr, "rurivi_svgrender: %s: not a drawable SVG with a size\n", argv[2]);
        return 1;
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    if (!SavePng(image, QString::fromLocal8Bit(argv[3]))) {
        std::fprintf(stderr, "rurivi_svgrender: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
