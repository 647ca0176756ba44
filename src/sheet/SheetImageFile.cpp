#include "sheet/SheetImageFile.h"

#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Error.h"
#include "core/util/Text.h"

namespace olp::sheet {

namespace {

// No sheet reading holds more than this in decoded pixels, whatever the file claims; a
// legal page at 600 dpi in colour takes 171 MB.
constexpr int kMaxDecodedMegabytes = 200;

std::string shown(const std::string& path)
{
    return printableText(path);
}

// What the image libraries say while they decode, caught for the thread that decodes
// instead of going to the terminal as lines of their own. Qt passes the JPEG decoder's
// warnings of damaged data through its message handler; libpng and libtiff also write
// to the standard error stream, which is quiet while any image decodes.
class DecoderMessages
{
public:
    DecoderMessages()
    {
        s_current = this;
        std::lock_guard<std::mutex> lock(s_mutex);
        if (s_active++ == 0) {
            s_previousHandler = qInstallMessageHandler(&DecoderMessages::handle);
            std::fflush(stderr);
            s_savedStderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
            const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            if (quiet >= 0) {
                ::dup2(quiet, STDERR_FILENO);
                ::close(quiet);
            }
        }
    }
    ~DecoderMessages()
    {
        s_current = nullptr;
        std::lock_guard<std::mutex> lock(s_mutex);
        if (--s_active == 0) {
            qInstallMessageHandler(s_previousHandler);
            if (s_savedStderr >= 0) {
                ::dup2(s_savedStderr, STDERR_FILENO);
                ::close(s_savedStderr);
                s_savedStderr = -1;
            }
        }
    }
    DecoderMessages(const DecoderMessages&) = delete;
    DecoderMessages& operator=(const DecoderMessages&) = delete;

    const std::vector<std::string>& messages() const { return m_messages; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (s_current) {
            s_current->m_messages.push_back(oneLine(text.toStdString()));
            return;
        }
        // Another thread's message while this one decodes: it is no decoder's.
        if (s_previousHandler)
            s_previousHandler(type, context, text);
    }

    std::vector<std::string> m_messages;
    static thread_local DecoderMessages* s_current;
    static std::mutex s_mutex;
    static int s_active;
    static QtMessageHandler s_previousHandler;
    static int s_savedStderr;
};

thread_local DecoderMessages* DecoderMessages::s_current = nullptr;
std::mutex DecoderMessages::s_mutex;
int DecoderMessages::s_active = 0;
QtMessageHandler DecoderMessages::s_previousHandler = nullptr;
int DecoderMessages::s_savedStderr = -1;

// Bytes of the file at given offsets, without reading it whole.
class FileBytes
{
public:
    explicit FileBytes(int fd) : m_fd(fd)
    {
        struct stat st
        {
        };
        m_size = ::fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    }
    std::uint64_t size() const { return m_size; }
    // The byte at `offset`, or -1 beyond the end.
    int at(std::uint64_t offset)
    {
        if (offset >= m_size)
            return -1;
        if (offset < m_start || offset >= m_start + m_length) {
            m_start = offset;
            const ssize_t n = ::pread(m_fd, m_buffer.data(), m_buffer.size(), static_cast<off_t>(offset));
            m_length = n > 0 ? static_cast<std::uint64_t>(n) : 0;
            if (m_length == 0)
                return -1;
        }
        return m_buffer[offset - m_start];
    }
    std::uint32_t little(std::uint64_t offset, int bytes)
    {
        std::uint32_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | static_cast<std::uint32_t>(std::max(0, at(offset + static_cast<unsigned>(i))));
        return value;
    }

private:
    int m_fd;
    std::uint64_t m_size = 0;
    std::array<std::uint8_t, 65536> m_buffer{};
    std::uint64_t m_start = 0;
    std::uint64_t m_length = 0;
};

// Qt's GIF and BMP readers hand back a page cut short as if it were whole, the missing
// part grey or left as it happened to be in memory; these walk the file's own structure
// to its end instead. True when the file holds all its image data.
bool gifIsWhole(FileBytes& file)
{
    std::uint64_t at = 13;
    const int flags = file.at(10);
    if (flags < 0)
        return false;
    if (flags & 0x80)
        at += 3u << ((flags & 7) + 1);
    const auto skipSubBlocks = [&] {
        for (;;) {
            const int length = file.at(at);
            if (length < 0)
                return false;
            at += 1 + static_cast<unsigned>(length);
            if (length == 0)
                return true;
        }
    };
    for (;;) {
        switch (file.at(at)) {
        case 0x3B: // trailer
            return true;
        case 0x21: // extension: label, then sub-blocks
            at += 2;
            if (!skipSubBlocks())
                return false;
            break;
        case 0x2C: { // image: descriptor, local colours, code size, sub-blocks
            const int local = file.at(at + 9);
            if (local < 0)
                return false;
            at += 10;
            if (local & 0x80)
                at += 3u << ((local & 7) + 1);
            at += 1;
            if (!skipSubBlocks())
                return false;
            break;
        }
        default:
            return false;
        }
    }
}

bool bmpIsWhole(FileBytes& file)
{
    const std::uint64_t offset = file.little(10, 4);
    const std::uint32_t headerSize = file.little(14, 4);
    if (headerSize < 40)
        return file.size() > offset; // the old OS/2 header: uncompressed only
    const auto width = static_cast<std::int32_t>(file.little(18, 4));
    const auto height = static_cast<std::int32_t>(file.little(22, 4));
    const std::uint32_t bits = file.little(28, 2);
    const std::uint32_t compression = file.little(30, 4);
    if (compression == 1 || compression == 2) {
        // Run-length data must reach its end-of-bitmap mark.
        for (std::uint64_t at = offset;;) {
            const int count = file.at(at);
            const int code = file.at(at + 1);
            if (count < 0 || code < 0)
                return false;
            at += 2;
            if (count > 0)
                continue;
            if (code == 1)
                return true;
            if (code == 2)
                at += 2;
            else if (code > 2) {
                const std::uint64_t bytes =
                    compression == 1 ? static_cast<unsigned>(code) : (static_cast<unsigned>(code) + 1) / 2;
                at += (bytes + 1) & ~std::uint64_t{1};
            }
        }
    }
    if (compression != 0 && compression != 3)
        return true; // embedded JPEG or PNG: their own decoders judge them
    const std::uint64_t stride = ((static_cast<std::uint64_t>(std::abs(width)) * bits + 31) / 32) * 4;
    return file.size() >= offset + stride * static_cast<std::uint64_t>(std::abs(height));
}

std::string formatName(const QByteArray& format)
{
    const std::string name = format.toUpper().toStdString();
    return name == "JPG" ? "JPEG" : name.empty() ? "image" : name;
}

[[noreturn]] void refuseDamaged(const std::string& path, const std::string& format, const std::string& detail)
{
    throw Error("The " + format + " file " + shown(path) + " is damaged or cut short" +
                    (detail.empty() ? std::string() : " (" + detail + ")") +
                    ", so it cannot be read as a whole answer sheet. Copy the file again from where it was "
                    "scanned, or scan the sheet again.",
                path);
}

void checkPageSize(const std::string& path, int width, int height, int bytesPerPixel)
{
    // A page at 100 dpi is 850 pixels wide; a quarter of that cannot be read at all.
    if (std::min(width, height) < 200 || std::max(width, height) < 300)
        throw Error("The image in " + shown(path) + " is " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels: too small to be a scanned answer sheet. Scan the whole 8.5 x 14 inch page.",
                    path);
    if (!scan::hasSheetProportions(width, height)) {
        char proportion[16];
        std::snprintf(proportion, sizeof proportion, "%.2f",
                      static_cast<double>(std::max(width, height)) / std::min(width, height));
        throw Error("The image in " + shown(path) + " is " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels, " + proportion +
                        " times as long as it is wide: not the shape of the 8.5 x 14 inch answer sheet (1.65), "
                        "so its scale cannot be told. Scan the whole legal-size page, without cropping it.",
                    path);
    }
    const double megabytes = static_cast<double>(width) * height * bytesPerPixel / (1024.0 * 1024.0);
    if (megabytes > kMaxDecodedMegabytes)
        throw Error("The image in " + shown(path) + " is " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels: more than a legal page at 600 dpi. Scan the sheet again at 100 to 600 dpi.",
                    path);
}

int bytesPerPixelOf(QImage::Format format)
{
    if (format == QImage::Format_Invalid)
        return 4; // what most readers decode into
    return std::max(1, QImage::toPixelFormat(format).bitsPerPixel() / 8);
}

} // namespace

scan::RgbImage toRgbImage(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    scan::RgbImage page(rgb.width(), rgb.height());
    const std::size_t rowBytes = static_cast<std::size_t>(rgb.width()) * 3;
    for (int y = 0; y < rgb.height(); ++y)
        std::copy_n(rgb.constScanLine(y), rowBytes, page.pixel(0, y));
    return page;
}

QImage toQImage(const scan::RgbImage& page)
{
    QImage image(page.width, page.height, QImage::Format_RGB888);
    const std::size_t rowBytes = static_cast<std::size_t>(page.width) * 3;
    for (int y = 0; y < page.height; ++y)
        std::copy_n(page.pixel(0, y), rowBytes, image.scanLine(y));
    const int dotsPerMeter = static_cast<int>(std::lround(scan::kSheetDpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

scan::RgbImage loadSheetImage(const std::string& path)
{
    // Opened by its bytes, so that a name that is not UTF-8 is found all the same.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw Error("The image file " + shown(path) + " does not exist.", path);
        throw Error("The image file " + shown(path) + " cannot be read: " + std::strerror(errno) + ".", path);
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw Error("The image file " + shown(path) + " cannot be read.", path);
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw Error("The image file " + shown(path) + " cannot be read: it is not a file.", path);

    QImageReader reader(&file);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(kMaxDecodedMegabytes);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        throw Error("The file " + shown(path) +
                        " is not a picture the program can read. Save the scanned sheet as PNG, JPEG, TIFF or BMP.",
                    path);
    const std::string formatText = formatName(format);
    if (const QSize size = reader.size(); size.isValid())
        checkPageSize(path, size.width(), size.height(), bytesPerPixelOf(reader.imageFormat()));

    FileBytes bytes(fd);
    if ((format == "gif" && !gifIsWhole(bytes)) || (format == "bmp" && !bmpIsWhole(bytes)))
        refuseDamaged(path, formatText, "the image data ends early");

    QImage image;
    std::vector<std::string> messages;
    bool read = false;
    {
        DecoderMessages decoder;
        read = reader.read(&image) && !image.isNull();
        messages = decoder.messages();
    }
    for (const std::string& message : messages)
        if (message.find("allocation limit") != std::string::npos)
            throw Error("The image in " + shown(path) +
                            " is larger than a legal page at 600 dpi. Scan the sheet again at 100 to 600 dpi.",
                        path);
    if (!read)
        refuseDamaged(path, formatText, reader.errorString().toStdString());
    // The JPEG decoder fills in what a damaged or short file lacks and only warns; its
    // warnings are all about damaged data. Other libraries also warn of harmless things
    // (a colour profile they do not like), so for them the read's result decides.
    if (format == "jpeg" && !messages.empty())
        refuseDamaged(path, formatText, messages.front());
    checkPageSize(path, image.width(), image.height(), 0);

    const double recorded = image.dotsPerMeterX() * 0.0254;
    const double dpi = scan::pageImageResolution(image.width(), image.height(), recorded);
    if (std::abs(dpi - scan::kSheetDpi) < 0.5)
        return toRgbImage(image);
    // Converted a band of rows at a time: a 600-dpi page is never held twice.
    const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * 3;
    std::vector<std::uint8_t> rows;
    return scan::scaleToSheetResolution(image.width(), image.height(), dpi, [&](int first, int count) {
        const QImage band = image.copy(0, first, image.width(), count).convertToFormat(QImage::Format_RGB888);
        rows.resize(rowBytes * static_cast<std::size_t>(count));
        for (int r = 0; r < count; ++r)
            std::copy_n(band.constScanLine(r), rowBytes, rows.data() + rowBytes * static_cast<std::size_t>(r));
        return static_cast<const std::uint8_t*>(rows.data());
    });
}

} // namespace olp::sheet
