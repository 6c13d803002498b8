/*
 * Makes the text chunks a PNG carries for its drawings, and reads the drawings back out of a PNG
 * file. pngTexts gives a Software entry; where there are drawings, it adds a Description holding
 * the last drawing's command line and one keyword entry per drawing. drawingsOfPng walks the
 * chunks from the signature to IEND, checking each length and CRC and requiring IHDR first and
 * some IDAT. It turns each tEXt, zTXt or iTXt chunk under the drawing keyword into a Drawing, in
 * file order.
 */
#include "spiral/formats/png_drawings.h"

#include <optional>
#include <zlib.h>

#include "spiral/formats/drawing_text.h"

namespace spiral {

namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1A\n";
constexpr std::size_t kChunkFrame = 12;       // length, type and CRC
constexpr std::uint32_t kMaxLength = 0x7FFFFFFF;  // PNG's bound on a chunk
constexpr std::size_t kMaxText = 1 << 24;     // an inflated text chunk: far more than a drawing

// Reads the four bytes at `at` as an unsigned big-endian number, PNG's byte order; the caller
// makes sure those four bytes exist.
std::uint32_t big32(std::string_view b, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// zlib data inflated, or nothing where it is not whole and sound.
std::optional<std::string> inflated(std::string_view data)
{
    z_stream stream{};
    if (::inflateInit(&stream) != Z_OK)
        return std::nullopt;
    std::string out;
    char buffer[4096];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    // A stream still running once the output passes kMaxText leaves the loop with status Z_OK, so
    // it gives nothing.
    while (status == Z_OK && out.size() <= kMaxText) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = ::inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
        // Z_BUF_ERROR with no input left means the data stopped before the stream's end; the
        // status is then not Z_STREAM_END, so nothing is returned.
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    ::inflateEnd(&stream);
    return status == Z_STREAM_END ? std::optional(out) : std::nullopt;
}

// A text chunk's keyword and text, or nothing where its fields are not
// whole. For tEXt the text is Latin-1, which a drawing's line never
// leaves ASCII for.
struct TextChunk {
    std::string keyword;
    std::optional<std::string> text;
};

std::optional<TextChunk> textOf(std::string_view type, std::string_view data)
{
    const std::size_t nul = data.find('\0');
    if (nul == std::string_view::npos)
        return std::nullopt;
    TextChunk chunk{std::string(data.substr(0, nul)), std::nullopt};
    std::string_view rest = data.substr(nul + 1);
    if (type == "tEXt") {
        chunk.text = std::string(rest);
    } else if (type == "zTXt") {
        // zTXt's only compression method is 0 (deflate); any other byte, or no byte at all, makes
        // the chunk unreadable.
        if (rest.empty() || rest[0] != 0)
            return std::nullopt;
        chunk.text = inflated(rest.substr(1));
    } else {  // iTXt: compressed?, method, language\0, translated keyword\0, text
        if (rest.size() < 2)
            return std::nullopt;
        // The flag decides whether the text is inflated; the method byte after it is skipped.
        const bool compressed = rest[0] != 0;
        rest = rest.substr(2);
        // Skips the language tag and the translated keyword, each ended by a NUL.
        for (int field = 0; field < 2; ++field) {
            const std::size_t end = rest.find('\0');
            if (end == std::string_view::npos)
                return std::nullopt;
            rest = rest.substr(end + 1);
        }
        // A failed inflate leaves the text empty, which the caller reports as a chunk that is not
        // whole.
        chunk.text = compressed ? inflated(rest) : std::optional(std::string(rest));
    }
    return chunk;
}

}  // namespace

bool looksLikePng(std::string_view bytes)
{
    return bytes.starts_with(kSignature);
}

std::vector<PngText> pngTexts(const std::vector<Drawing>& drawings)
{
    // The Software entry comes first even when there are no drawings.
    std::vector<PngText> texts{{"Software", "Volutra " VOLUTRA_VERSION}};
    if (drawings.empty())
        return texts;
    texts.push_back({"Description", commandLine(drawings.back())});
    for (const Drawing& d : drawings)
        texts.push_back({kPngDrawingKeyword, drawingLine(d)});
    return texts;
}

FoundDrawings drawingsOfPng(std::string_view bytes)
{
    if (!looksLikePng(bytes))
        return FoundDrawings::damaged("it does not start as a PNG file");
    FoundDrawings found;
    bool header = false, pixels = false;
    for (std::size_t at = kSignature.size();; ) {
        // No subtraction here can wrap: `at` starts at 8, within the signature already checked,
        // and each step moves it only past a frame already shown to fit.
        if (bytes.size() - at < kChunkFrame)
            return FoundDrawings::damaged("it ends before its last chunk (IEND)");
        const std::uint32_t length = big32(bytes, at);
        const std::string_view type = bytes.substr(at + 4, 4);
        if (length > kMaxLength)
            return FoundDrawings::damaged("the length of a chunk (" + std::string(type) + ") is out of bounds");
        // bytes.size() - at is at least kChunkFrame here, so this checks that the data and the CRC
        // after it both fit.
        if (bytes.size() - at - kChunkFrame < length)
            return FoundDrawings::damaged("it ends inside a chunk (" + std::string(type) + ")");
        const std::string_view data = bytes.substr(at + 8, length);
        // The CRC covers the type and the data but not the length: it takes length + 4 bytes from
        // at + 4.
        const uLong crc = ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), length + 4);
        if (crc != big32(bytes, at + 8 + length))
            return FoundDrawings::damaged("the checksum of a chunk (" + std::string(type) + ") is wrong");
        at += kChunkFrame + length;
        // Once the first chunk has been IHDR, `header` stays true and this check passes for every
        // later chunk.
        if (!header && type != "IHDR")
            return FoundDrawings::damaged("its first chunk is not IHDR");
        header = true;
        pixels = pixels || type == "IDAT";
        if (type == "IEND")
            break;
        // Other chunks are skipped once their CRC has passed.
        if (type != "tEXt" && type != "zTXt" && type != "iTXt")
            continue;
        const std::optional<TextChunk> text = textOf(type, data);
        // A broken text chunk fails the whole file, whatever its keyword.
        if (!text || !text->text)
            return FoundDrawings::damaged("a text chunk (" + std::string(type) + ") is not whole");
        if (text->keyword != kPngDrawingKeyword)
            continue;
        const std::optional<Drawing> d = drawingOfLine(*text->text);
        // Drawings are counted from 1 in chunk order: if the third drawing chunk is bad, the fault
        // names drawing 3.
        if (!d)
            return FoundDrawings::damaged("drawing " + std::to_string(found.drawings.size() + 1) +
                                          " of its text chunks is not one Volutra draws");
        found.drawings.push_back(*d);
    }
    if (!pixels)
        return FoundDrawings::damaged("it holds no pixels (IDAT)");
    // A sound PNG with no drawing chunk returns an empty list carrying kNoDrawings.
    if (found.drawings.empty())
        return {{}, kNoDrawings};
    return found;
}

}  // namespace spiral
