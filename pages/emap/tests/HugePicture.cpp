/*
 * Writes an 8-bit grey PNG of the asked size straight to disk, so a test can have a picture far
 * too big to build in memory. WriteHugePicture feeds the same row again and again into one deflate
 * stream and passes what comes out to Chunk, which frames it. The pieces must go out as signature,
 * IHDR, IDAT, IEND.
 */
#include "TestPicture.h"

#include <QFile>
#include <QtEndian>

#include <zlib.h>

#include <vector>

namespace {

void Chunk(QFile& file, const char type[4], const QByteArray& data)
{
    uchar length[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    file.write(reinterpret_cast<const char*>(length), 4);
    QByteArray body = QByteArray(type, 4) + data;
    file.write(body);
    uchar crc[4];
    // The checksum covers type and data but not the length, hence the joined body.
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))), crc);
    file.write(reinterpret_cast<const char*>(crc), 4);
}

}  // namespace

bool WriteHugePicture(const QString& path, int w, int h)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(w), reinterpret_cast<uchar*>(header.data()));
    qToBigEndian<quint32>(quint32(h), reinterpret_cast<uchar*>(header.data()) + 4);
    header[8] = 8;   // bits per sample
    header[9] = 0;   // grey
    Chunk(file, "IHDR", header);

    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK)
        return false;
    // One filter byte leads the w pixel bytes.
    std::vector<Bytef> row(size_t(w) + 1, 0x80);
    row[0] = 0;   // no filter
    std::vector<Bytef> out(1 << 20);
    // The extra turn at y == h brings no row and flushes the stream's tail with Z_FINISH.
    for (int y = 0; y <= h; ++y) {
        const bool last = y == h;
        stream.next_in = last ? nullptr : row.data();
        stream.avail_in = last ? 0 : uInt(row.size());
        // A full buffer may mean more is waiting, so deflate runs again.
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            const size_t made = out.size() - stream.avail_out;
            if (made)
                Chunk(file, "IDAT", QByteArray(reinterpret_cast<const char*>(out.data()), int(made)));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    Chunk(file, "IEND", QByteArray());
    return file.error() == QFile::NoError;
}
