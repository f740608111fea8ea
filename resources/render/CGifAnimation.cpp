/*
 * Writes a list of equally sized images as one endlessly looping GIF with a transparent ground.
 * Write counts the colours of the whole animation into one shared palette, then turns each frame
 * into palette indexes and packs these with LZW. CodeWriter cuts the packed codes into the
 * sub-blocks GIF asks for, and ByteWriter gathers the whole file in memory. The disk is touched
 * last, after everything has been built.
 */
#include "CGifAnimation.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <map>

namespace {

// Palette stops at 255 colours, indexes 0 to 254, so no real colour can land on this one.
constexpr int kTransparent = 255;   // the palette index of uncovered pixels
constexpr int kMinCodeSize = 8;
constexpr int kMaxCode = 4095;

class ByteWriter {
public:
    void Byte(int value) { m_bytes.append(char(value & 0xFF)); }
    // GIF numbers are stored low byte first: 300 becomes 0x2C, 0x01.
    void Word(int value)
    {
        Byte(value);
        Byte(value >> 8);
    }
    void Text(const char* text) { m_bytes.append(text); }
    void Append(const QByteArray& bytes) { m_bytes.append(bytes); }
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Codes of growing width, least significant bit first, cut into sub-blocks of at most 255 bytes.
class CodeWriter {
public:
    // At most 7 bits are left over from the call before, so with a 12-bit code 19 bits are in use
    // and the 32-bit store cannot overflow. Code 256 at width 9 sends out a 0x00 byte and keeps a
    // single 1 bit.
    void Code(int code, int width)
    {
        m_bits |= uint32_t(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            m_data.append(char(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    // Pads the last partial byte with zero bits and puts a length byte before each block; 600
    // bytes become blocks of 255, 255 and 90. The closing zero length marks the end of the data.
    // Call it once, after the last code.
    QByteArray Blocks()
    {
        if (m_count > 0)
            m_data.append(char(m_bits & 0xFF));
        m_count = 0;
        QByteArray blocks;
        for (int at = 0; at < m_data.size(); at += 255) {
            const QByteArray block = m_data.mid(at, 255);
            blocks.append(char(block.size()));
            blocks.append(block);
        }
        blocks.append('\0');
        return blocks;
    }

private:
    QByteArray m_data;
    uint32_t m_bits = 0;
    int m_count = 0;
};

// LZW: `current` stands for the longest run seen so far that has a code; when the next byte breaks
// the run, its code goes out and the longer run gets a new one. Pixels 7 7 7 7 give 256, 7, 258,
// 7, 257, where 256 clears and 257 ends. `pixels` must not be empty.
QByteArray Compress(const std::vector<uint8_t>& pixels)
{
    const int clear = 1 << kMinCodeSize, end = clear + 1;
    std::vector<int> next(size_t(kMaxCode + 1) * 256, -1);   // (code, byte) -> code
    CodeWriter out;
    int width = kMinCodeSize + 1, last = end;
    out.Code(clear, width);
    int current = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        const int byte = pixels[i];
        const int known = next[size_t(current) * 256 + size_t(byte)];
        if (known >= 0) {
            current = known;
            continue;
        }
        out.Code(current, width);
        next[size_t(current) * 256 + size_t(byte)] = ++last;
        // A decoder adds its entries one code later than this loop. When `last` reaches 512 here,
        // the decoder has just filled 511 and moves to 10 bits too, so both sides change width at
        // the same code.
        if (last >= (1 << width))
            ++width;
        // Codes may not exceed 12 bits, so the table starts afresh here. The clear code still goes
        // out at the old width, because the decoder shrinks its width after reading it.
        if (last == kMaxCode) {
            out.Code(clear, width);
            std::fill(next.begin(), next.end(), -1);
            width = kMinCodeSize + 1;
            last = end;
        }
        current = byte;
    }
    out.Code(current, width);
    out.Code(end, width);
    return out.Blocks();
}

// Expects premultiplied colour and restores the full strength before dropping the alpha: (100, 50,
// 0) at alpha 128 becomes about (199, 100, 0).
QRgb Opaque(QRgb pixel)
{
    const QRgb straight = qUnpremultiply(pixel);
    return qRgb(qRed(straight), qGreen(straight), qBlue(straight));
}

// Colours are counted over all frames together, so an index means the same colour throughout.
// Pixels with alpha below 128 are left out; if nothing else remains, the palette is empty.
std::vector<QRgb> Palette(const std::vector<QImage>& frames)
{
    std::map<QRgb, int> counts;
    for (const QImage& frame : frames)
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if (qAlpha(frame.pixel(x, y)) >= 128)
                    ++counts[Opaque(frame.pixel(x, y))];
    std::vector<std::pair<int, QRgb>> byCount;
    for (const auto& [colour, count] : counts)
        byCount.push_back({-count, colour});
    std::sort(byCount.begin(), byCount.end());
    std::vector<QRgb> palette;
    for (size_t i = 0; i < byCount.size() && i < size_t(kTransparent); ++i)
        palette.push_back(byCount[i].second);
    return palette;
}

int Nearest(const std::vector<QRgb>& palette, QRgb colour)
{
    int best = 0, bestDistance = INT32_MAX;
    for (size_t i = 0; i < palette.size(); ++i) {
        const int r = qRed(palette[i]) - qRed(colour), g = qGreen(palette[i]) - qGreen(colour),
                  b = qBlue(palette[i]) - qBlue(colour);
        const int distance = r * r + g * g + b * b;
        // The strict comparison keeps the earlier entry on a tie, which is the more frequent
        // colour. The largest distance, 3 * 255 * 255 = 195075, fits an int easily.
        if (distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return best;
}

std::vector<uint8_t> Indexes(const QImage& frame, const std::vector<QRgb>& palette)
{
    std::vector<uint8_t> indexes;
    indexes.reserve(size_t(frame.width()) * size_t(frame.height()));
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb pixel = frame.pixel(x, y);
            // Uses the same limit of 128 as Palette, so a pixel drawn here was also counted there.
            // An empty palette is caught here because Nearest would answer 0 for it.
            indexes.push_back(uint8_t(qAlpha(pixel) < 128 || palette.empty() ? kTransparent
                                                                             : Nearest(palette, Opaque(pixel))));
        }
    return indexes;
}

}  // namespace

// An empty list, a null first image or a frame of another size returns false before the file is
// opened, so an existing file at `path` is left as it was.
bool CGifAnimation::Write(const std::vector<QImage>& frames, const QString& path)
{
    if (frames.empty() || frames[0].isNull())
        return false;
    const QSize size = frames[0].size();
    for (const QImage& frame : frames)
        if (frame.size() != size)
            return false;
    const std::vector<QRgb> palette = Palette(frames);

    ByteWriter gif;
    gif.Text("GIF89a");
    gif.Word(size.width());
    gif.Word(size.height());
    gif.Byte(0xF7);   // a global table of 256 colours
    gif.Byte(kTransparent);
    gif.Byte(0);
    // The header promises 256 entries, so unused places are filled with black; a shorter table
    // would shift everything after it.
    for (int i = 0; i < 256; ++i) {
        const QRgb colour = size_t(i) < palette.size() ? palette[size_t(i)] : qRgb(0, 0, 0);
        gif.Byte(qRed(colour));
        gif.Byte(qGreen(colour));
        gif.Byte(qBlue(colour));
    }
    gif.Byte(0x21);   // loop for ever
    gif.Byte(0xFF);
    gif.Byte(11);
    gif.Text("NETSCAPE2.0");
    gif.Byte(3);
    gif.Byte(1);
    gif.Word(0);
    gif.Byte(0);
    for (const QImage& frame : frames) {
        gif.Byte(0x21);   // each frame replaces the one before, on a transparent ground
        gif.Byte(0xF9);
        gif.Byte(4);
        // Bit 0 turns on the transparent index and the value 2 in bits 2 to 4 clears the frame's
        // area afterwards: 2 * 4 + 1 = 9. Without the clearing, older frames would show through
        // transparent pixels.
        gif.Byte(0x09);
        gif.Word(kFrameDelay);
        gif.Byte(kTransparent);
        gif.Byte(0);
        gif.Byte(0x2C);
        gif.Word(0);
        gif.Word(0);
        gif.Word(size.width());
        gif.Word(size.height());
        gif.Byte(0);
        // Decoders start reading at one bit more than this, the 9 bits Compress begins with.
        gif.Byte(kMinCodeSize);
        gif.Append(Compress(Indexes(frame, palette)));
    }
    gif.Byte(0x3B);

    QFile file(path);
    // A short write counts as a failure too. Truncate removes the tail of a longer file that was
    // there before.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(gif.Bytes()) == gif.Bytes().size();
}
