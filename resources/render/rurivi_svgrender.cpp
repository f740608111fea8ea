// Renders one picture of the skin: an SVG whose colours are palette names ("@fg@") becomes a picture of the
// SVG's own size, drawn with the colours of one skin's palette. The output's extension picks the kind:
// ".png" a picture, ".ico" an icon file, ".gif" an animation of the drawing turned about its centre.
//
//   rurivi_svgrender PALETTE.ini IN.svg OUT.png|OUT.ico|OUT.gif

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSettings>
#include <QSvgRenderer>
#include <cstdio>
#include <vector>

#include "CGifAnimation.h"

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

QImage Draw(QSvgRenderer& renderer, const QSize& size, qreal degrees)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(size.width() / 2.0, size.height() / 2.0);
    painter.rotate(degrees);
    painter.translate(-size.width() / 2.0, -size.height() / 2.0);
    renderer.render(&painter);
    return image;
}

// Written beside the target and renamed into place, so that a stopped build leaves no half picture.
bool Save(const QString& path, const QByteArray& format, QSvgRenderer& renderer, const QSize& size)
{
    const QString part = path + QStringLiteral(".part");
    bool written = false;
    if (format == "gif") {
        std::vector<QImage> frames;
        for (int k = 0; k < CGifAnimation::kFrames; ++k)
            frames.push_back(Draw(renderer, size, 360.0 * k / CGifAnimation::kFrames));
        written = CGifAnimation::Write(frames, part);
    } else {
        written = Draw(renderer, size, 0).save(part, format.constData());
    }
    if (!written)
        return false;
    QFile::remove(path);
    return QFile::rename(part, path);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString();
    const QByteArray format = out.section('.', -1).toLatin1();
    if (argc != 4 || (format != "png" && format != "ico" && format != "gif")) {
        std::fprintf(stderr, "usage: rurivi_svgrender PALETTE.ini IN.svg OUT.png|OUT.ico|OUT.gif\n");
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
    if (!Save(out, format, renderer, size)) {
        std::fprintf(stderr, "rurivi_svgrender: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
