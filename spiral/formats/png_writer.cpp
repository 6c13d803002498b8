#include "spiral/formats/png_writer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <zlib.h>

#include "spiral/numbers/errors.h"

namespace spiral {

namespace {

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kHeaderSize = 13;   // IHDR's data
constexpr int kGreyscale = 0, kRgb = 2;   // IHDR colour types
constexpr std::size_t kGreyRowSize = (Surface::kWidth + 7) / 8;
constexpr std::size_t kRgbRowSize = Surface::kWidth * 3;
constexpr int kAdaptive = 5;  // PngPacking::filter: each row's own

// How the 1-bit rows are deflated. Filter None wins on every spiral
// measured: a filter turns one run of black into two edges, which deflate
// matches less often. zlib's level 9 comes within 0.5 % of optipng -o7
// but spends 20 ms on the default drawing, nearly all of it following
// the long hash chains of the white runs. A search cut to 384 links in a
// 16 KB window (260 rows: the matches that count are a few rows back),
// with the lazy search kept whole, stays within 4.2 % of optipng on the
// default, a dense and a nearly black drawing in about 2 ms (bench/png_sizes
// prints the sizes and times of every filter, level and setting).
constexpr PngPacking kPacking = {0, 9, 8, Z_FILTERED, 4, 258, 258, 384, 14};
// Pictures not of black and white alone: size matters less than speed.
constexpr PngPacking kRgbPacking = {kAdaptive, 3, 8, Z_DEFAULT_STRATEGY};

void appendBig32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// One chunk: its length, type, data and the CRC of type and data.
void appendChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data, std::size_t size)
{
    appendBig32(out, static_cast<std::uint32_t>(size));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    const uLong crc = ::crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + size));
    appendBig32(out, static_cast<std::uint32_t>(crc));
}

void appendChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data)
{
    appendChunk(out, type, data.data(), data.size());
}

std::vector<std::uint8_t> headerData(int bitDepth, int colourType)
{
    std::vector<std::uint8_t> h;
    appendBig32(h, Surface::kWidth);
    appendBig32(h, Surface::kHeight);
    h.push_back(static_cast<std::uint8_t>(bitDepth));
    h.push_back(static_cast<std::uint8_t>(colourType));
    h.push_back(0);  // deflate
    h.push_back(0);  // adaptive filtering, five filter types
    h.push_back(0);  // not interlaced
    return h;
}

bool plainText(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '\n' || (c >= ' ' && c <= '~'); });
}

void appendText(std::vector<std::uint8_t>& out, const PngText& t)
{
    std::vector<std::uint8_t> data(t.keyword.begin(), t.keyword.end());
    data.push_back(0);
    if (plainText(t.text)) {
        data.insert(data.end(), t.text.begin(), t.text.end());
        appendChunk(out, "tEXt", data);
        return;
    }
    // Uncompressed, no language tag, no translated keyword.
    const std::uint8_t flags[] = {0, 0, 0, 0};
    data.insert(data.end(), flags, flags + 4);
    data.insert(data.end(), t.text.begin(), t.text.end());
    appendChunk(out, "iTXt", data);
}

// The rows, each without its filter byte: 1 bit a pixel, white 1, the
// last byte's spare bits 0. Eight pixels at a time, without a branch: this
// runs over all 250,000 pixels for every PNG.
std::vector<std::uint8_t> greyRows(const Surface& surface)
{
    std::vector<std::uint8_t> rows(kGreyRowSize * Surface::kHeight, 0);
    for (int y = 0; y < Surface::kHeight; ++y) {
        const Color* in = surface.row(y);
        std::uint8_t* out = rows.data() + kGreyRowSize * static_cast<std::size_t>(y);
        int x = 0;
        for (; x + 8 <= Surface::kWidth; x += 8) {
            unsigned bits = 0;
            for (int i = 0; i < 8; ++i)
                bits = bits << 1 | static_cast<unsigned>(in[x + i] == kWhite);
            out[x >> 3] = static_cast<std::uint8_t>(bits);
        }
        for (; x < Surface::kWidth; ++x)
            out[x >> 3] |= static_cast<std::uint8_t>(static_cast<unsigned>(in[x] == kWhite) << (7 - (x & 7)));
    }
    return rows;
}

std::vector<std::uint8_t> rgbRows(const Surface& surface)
{
    std::vector<std::uint8_t> rgb(kRgbRowSize * Surface::kHeight);
    std::uint8_t* out = rgb.data();
    const Color* in = surface.bits();
    for (int i = 0; i < Surface::kWidth * Surface::kHeight; ++i) {
        *out++ = static_cast<std::uint8_t>(in[i] >> 16);
        *out++ = static_cast<std::uint8_t>(in[i] >> 8);
        *out++ = static_cast<std::uint8_t>(in[i]);
    }
    return rgb;
}

int paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Row `row` under filter `type`, after its filter byte; `above` is the
// row before (zeros for the first), `bpp` the bytes a pixel (1 below 8
// bits a pixel).
void filterRow(int type, const std::uint8_t* row, const std::uint8_t* above, std::size_t size, std::size_t bpp,
               std::uint8_t* out)
{
    for (std::size_t i = 0; i < size; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0, b = above[i], c = i >= bpp ? above[i - bpp] : 0;
        const int predicted = type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : type == 4 ? paeth(a, b, c) : 0;
        out[i] = static_cast<std::uint8_t>(row[i] - predicted);
    }
}

// libpng's rule for choosing a row's filter: the smallest sum of the
// filtered bytes read as signed values.
long signedSum(const std::uint8_t* bytes, std::size_t size)
{
    long sum = 0;
    for (std::size_t i = 0; i < size; ++i)
        sum += bytes[i] < 128 ? bytes[i] : 256 - bytes[i];
    return sum;
}

// The rows with their filter bytes, as IDAT deflates them.
std::vector<std::uint8_t> filtered(const std::vector<std::uint8_t>& rows, std::size_t rowSize, std::size_t bpp,
                                   int filter)
{
    std::vector<std::uint8_t> out;
    out.reserve((rowSize + 1) * Surface::kHeight);
    if (filter == 0) {  // the rows as they are
        for (std::size_t y = 0; y < Surface::kHeight; ++y) {
            out.push_back(0);
            out.insert(out.end(), rows.begin() + static_cast<std::ptrdiff_t>(y * rowSize),
                       rows.begin() + static_cast<std::ptrdiff_t>((y + 1) * rowSize));
        }
        return out;
    }
    const std::vector<std::uint8_t> zeros(rowSize, 0);
    std::vector<std::uint8_t> best(rowSize), trial(rowSize);
    for (std::size_t y = 0; y < Surface::kHeight; ++y) {
        const std::uint8_t* row = rows.data() + y * rowSize;
        const std::uint8_t* above = y == 0 ? zeros.data() : row - rowSize;
        int chosen = filter;
        filterRow(filter == kAdaptive ? 0 : filter, row, above, rowSize, bpp, best.data());
        for (int type = 1; filter == kAdaptive && type <= 4; ++type) {
            filterRow(type, row, above, rowSize, bpp, trial.data());
            if (signedSum(trial.data(), rowSize) < signedSum(best.data(), rowSize)) {
                best.swap(trial);
                chosen = type;
            }
        }
        out.push_back(static_cast<std::uint8_t>(chosen == kAdaptive ? 0 : chosen));
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
}

// Frees zlib's state however the deflating ends.
struct DeflateGuard {
    z_stream& stream;
    ~DeflateGuard() { ::deflateEnd(&stream); }
};

std::vector<std::uint8_t> deflated(const std::vector<std::uint8_t>& data, const PngPacking& p)
{
    z_stream stream{};
    if (::deflateInit2(&stream, p.level, Z_DEFLATED, p.windowBits, p.memLevel, p.strategy) != Z_OK)
        throw EWriteError();
    DeflateGuard guard{stream};
    if (p.maxChain > 0 && ::deflateTune(&stream, p.goodLength, p.maxLazy, p.niceLength, p.maxChain) != Z_OK)
        throw EWriteError();
    std::vector<std::uint8_t> out(::deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    if (::deflate(&stream, Z_FINISH) != Z_STREAM_END)
        throw EWriteError();
    out.resize(stream.total_out);
    return out;
}

std::vector<std::uint8_t> file(int bitDepth, int colourType, std::span<const PngText> texts,
                               const std::vector<std::uint8_t>& idat)
{
    std::vector<std::uint8_t> out(std::begin(kSignature), std::end(kSignature));
    const std::vector<std::uint8_t> header = headerData(bitDepth, colourType);
    static_assert(kHeaderSize == 13);
    appendChunk(out, "IHDR", header);
    for (const PngText& t : texts)
        appendText(out, t);
    appendChunk(out, "IDAT", idat);
    appendChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace

bool blackAndWhite(const Surface& surface)
{
    const Color* p = surface.bits();
    return std::all_of(p, p + Surface::kWidth * Surface::kHeight, [](Color c) { return c == kWhite || c == kBlack; });
}

std::vector<std::uint8_t> encodePngPacked(const Surface& surface, const PngPacking& packing,
                                          std::span<const PngText> texts)
{
    const std::vector<std::uint8_t> rows = greyRows(surface);
    return file(1, kGreyscale, texts, deflated(filtered(rows, kGreyRowSize, 1, packing.filter), packing));
}

std::vector<std::uint8_t> encodePng(const Surface& surface, std::span<const PngText> texts)
{
    if (!blackAndWhite(surface)) {
        const std::vector<std::uint8_t> rows = rgbRows(surface);
        return file(8, kRgb, texts, deflated(filtered(rows, kRgbRowSize, 3, kRgbPacking.filter), kRgbPacking));
    }
    return encodePngPacked(surface, kPacking, texts);
}

}  // namespace spiral
