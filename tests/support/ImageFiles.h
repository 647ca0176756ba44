/*
 * Builds image files in memory as byte strings for tests. The GIF and run-length BMP encoders
 * first reduce the source to 8-bit palette indices, then lay out header, palette and pixel data by
 * hand through the little-endian helpers put16 and put32. encodeWithQt instead hands the image to
 * Qt's writer and reports a failed write as a non-fatal test failure. tinyTallGif gives a very
 * small file whose headers claim very large dimensions.
 */
#pragma once

// Image files written byte by byte where Qt cannot write them (GIF, run-length BMP), or
// through Qt with the options a scanner's program would choose.

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>
#include <string>

namespace olp::test {

// Little-endian: put16(out, 0x1234) appends 0x34, then 0x12. Bits above 16 are dropped.
inline void put16(std::string& out, unsigned value)
{
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>(value >> 8 & 0xff);
}

inline void put32(std::string& out, unsigned value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

// A GIF of an 8-bit image: 9-bit codes, with a clear code before the table would grow.
inline std::string encodeGif(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    std::string out = "GIF89a";
    put16(out, static_cast<unsigned>(image.width()));
    put16(out, static_cast<unsigned>(image.height()));
    out += static_cast<char>(0xF7); // global colour table of 256 entries
    out += '\0';
    out += '\0';
    for (int i = 0; i < 256; ++i) {
        // Palette slots past the image's own colours are filled with black, so the table is always
        // 256 entries.
        const QRgb c = i < image.colorCount() ? image.color(i) : 0;
        out += static_cast<char>(qRed(c));
        out += static_cast<char>(qGreen(c));
        out += static_cast<char>(qBlue(c));
    }
    out += ',';
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<unsigned>(image.width()));
    put16(out, static_cast<unsigned>(image.height()));
    out += '\0';
    // Minimum code size 8 makes 256 the clear code and 257 the end code. Every code written is
    // then 9 bits wide.
    out += static_cast<char>(8); // LZW minimum code size
    std::string data;
    unsigned long bits = 0;
    int bitCount = 0;
    // Packs codes least significant bit first. For example, code 256 leaves one byte 0x00 and
    // carries a single 1 bit into the next byte.
    const auto code = [&](unsigned value) {
        bits |= static_cast<unsigned long>(value) << bitCount;
        bitCount += 9;
        while (bitCount >= 8) {
            data += static_cast<char>(bits & 0xff);
            bits >>= 8;
            bitCount -= 8;
        }
    };
    int sinceClear = 0;
    code(256);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Each code after a clear adds a decoder table entry. Clearing every 250 codes keeps
            // the table below 512, so the decoder never widens codes to 10 bits.
            if (++sinceClear == 250) {
                code(256);
                sinceClear = 1;
            }
            code(image.constScanLine(y)[x]);
        }
    code(257);
    // Flushes the last partial byte of the code stream.
    if (bitCount > 0)
        data += static_cast<char>(bits & 0xff);
    // GIF data goes in sub-blocks of at most 255 bytes, each preceded by its length byte.
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t length = std::min<std::size_t>(255, data.size() - at);
        out += static_cast<char>(length);
        out += data.substr(at, length);
    }
    // A zero-length block ends the image data, and ';' ends the file.
    out += '\0';
    out += ';';
    return out;
}

// A run-length encoded 8-bit BMP, bottom-up.
inline std::string encodeRleBmp(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    std::string pixels;
    for (int y = image.height() - 1; y >= 0; --y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width();) {
            int run = 1;
            // A run is capped at 255 because its count is stored in one byte.
            while (x + run < image.width() && run < 255 && row[x + run] == row[x])
                ++run;
            pixels += static_cast<char>(run);
            pixels += static_cast<char>(row[x]);
            x += run;
        }
        pixels += '\0';
        pixels += '\0'; // end of line
    }
    pixels += '\0';
    pixels += '\1'; // end of bitmap
    std::string out = "BM";
    // Pixel data starts after the 14-byte file header, the 40-byte info header and 256 four-byte
    // palette entries: 1078 bytes.
    const unsigned offset = 14 + 40 + 256 * 4;
    put32(out, offset + static_cast<unsigned>(pixels.size()));
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<unsigned>(image.width()));
    put32(out, static_cast<unsigned>(image.height()));
    put16(out, 1);
    put16(out, 8);
    put32(out, 1); // RLE8
    put32(out, static_cast<unsigned>(pixels.size()));
    // Resolution in pixels per metre, about 100 dpi.
    put32(out, 3937);
    put32(out, 3937);
    put32(out, 256);
    put32(out, 0);
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < image.colorCount() ? image.color(i) : 0;
        // BMP palette entries are stored as blue, green, red, then a zero pad byte.
        out += static_cast<char>(qBlue(c));
        out += static_cast<char>(qGreen(c));
        out += static_cast<char>(qRed(c));
        out += '\0';
    }
    return out + pixels;
}

inline std::string encodeWithQt(const QImage& image, const char* format, bool progressive = false, int compression = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (progressive)
        writer.setProgressiveScanWrite(true);
    // A negative compression leaves the writer's default.
    if (compression >= 0)
        writer.setCompression(compression);
    // On failure the test goes on, and the bytes returned may be empty or partial.
    if (!writer.write(image))
        ADD_FAILURE() << format << ": " << writer.errorString().toStdString();
    return bytes.toStdString();
}

// 35 bytes that claim a page of 300 x 65000 pixels.
inline std::string tinyTallGif()
{
    std::string gif = "GIF89a";
    put16(gif, 300);
    put16(gif, 65000);
    // The same 300 x 65000 size is written in both the screen and image descriptors.
    gif += std::string("\0\0\0,\0\0\0\0", 8);
    put16(gif, 300);
    put16(gif, 65000);
    gif += std::string("\0\x08\x02\x00\x01\0;", 7);
    return gif;
}

} // namespace olp::test
