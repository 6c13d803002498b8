// The drawings a PNG or SVG picture holds come back as they went in, and
// a file that is damaged, of another kind or without drawings is an error
// that names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <zlib.h>

#include "spiral/formats/bmp_writer.h"
#include "spiral/formats/drawing_text.h"
#include "spiral/numbers/errors.h"
#include "spiral/formats/picture_drawings.h"
#include "spiral/formats/png_drawings.h"
#include "tests/support/scratch_folder.h"
#include "spiral/formats/svg_metadata.h"
#include "spiral/formats/svg_writer.h"

using namespace spiral;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// Gives a default drawing and one whose texts hold control bytes, markup, a percent sign, a blank
// and a lone surrogate, so a round trip must keep bytes that plain text handling would lose.
std::vector<Drawing> someDrawings()
{
    Drawing first, odd;
    odd.texts.width = "300";
    odd.texts.phi = "8\x01\xFF\"<&>% 5"s;  // converted after the clearing: an error, but drawn
    odd.texts.theta = "\xED\xA0\x80";      // a lone surrogate, as the window keeps it
    odd.spiralType = kBernoulli;
    odd.drawMode = kFull;
    return {first, odd};
}

std::string png(const std::vector<Drawing>& drawings)
{
    // An empty Surface keeps the pixel data small; the drawings travel only in the PNG text
    // chunks. The bytes become a string so tests can search and splice them.
    const std::vector<std::uint8_t> bytes = encodePng(Surface(), pngTexts(drawings));
    return {bytes.begin(), bytes.end()};
}

std::string svg(const std::vector<Drawing>& drawings)
{
    // Same as png(), but the drawings go into the SVG document itself.
    const std::vector<std::uint8_t> bytes = encodeSvg(SvgPicture(), drawings);
    return {bytes.begin(), bytes.end()};
}

// A chunk of the given type and data, with its length and CRC.
std::string chunk(const std::string& type, const std::string& data)
{
    // The chunk is laid out as 4-byte length, type, data, then 4-byte CRC.
    std::string out;
    // Length goes big-endian, most significant byte first: 300 data bytes give 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>(data.size() >> shift);
    out += type + data;
    // The CRC-32 covers type and data but not the length, as PNG requires, so a chunk made here
    // passes the reader's checksum test.
    const std::string crcOf = type + data;
    const uLong crc = ::crc32(0L, reinterpret_cast<const Bytef*>(crcOf.data()), static_cast<uInt>(crcOf.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>(crc >> shift);
    return out;
}

std::string compressed(const std::string& text)
{
    // compressBound gives the largest size a zlib stream of this input can take; compress stores
    // the size it really wrote back into `size`, which then trims the buffer.
    uLongf size = ::compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    ::compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
               static_cast<uLong>(text.size()));
    out.resize(size);
    return out;
}

// The PNG with `extra` chunks put right after IHDR.
std::string withChunks(const std::string& file, const std::string& extra)
{
    // 8 signature bytes, then IHDR: 12 bytes of length, type and CRC around its 13 data bytes, so
    // 33 bytes in all.
    const std::size_t afterHeader = 8 + 12 + 13;
    return file.substr(0, afterHeader) + extra + file.substr(afterHeader);
}

}  // namespace

TEST(PictureDrawings, PngAndSvgGiveBackTheDrawingsByteForByte)
{
    const std::vector<Drawing> drawings = someDrawings();
    FoundDrawings fromPng = drawingsOfPng(png(drawings));
    EXPECT_EQ("", fromPng.fault);
    EXPECT_EQ(drawings, fromPng.drawings);
    FoundDrawings fromSvg = drawingsOfSvg(svg(drawings));
    EXPECT_EQ("", fromSvg.fault);
    EXPECT_EQ(drawings, fromSvg.drawings);
}

TEST(PictureDrawings, PngChunksOtherToolsRewriteThemInto)
{
    const std::string line = drawingLine(someDrawings()[1]);
    // A PNG with no drawings, so the only drawing found is the one in the inserted chunk.
    const std::string plain = png({});
    // tEXt is keyword, NUL, text; zTXt adds compression method 0 before the zlib data; iTXt adds
    // compression flag and method, language tag and translated keyword, each tag ending in NUL.
    // The last row is iTXt with the flag 0, so the text is uncompressed.
    const std::string rows[] = {
        chunk("tEXt", "Volutra drawing\0"s + line),
        chunk("zTXt", "Volutra drawing\0\0"s + compressed(line)),
        chunk("iTXt", "Volutra drawing\0\1\0en\0\0"s + compressed(line)),
        chunk("iTXt", "Volutra drawing\0\0\0\0\0"s + line),
    };
    for (const std::string& extra : rows) {
        const FoundDrawings found = drawingsOfPng(withChunks(plain, extra));
        EXPECT_EQ("", found.fault);
        EXPECT_EQ(std::vector<Drawing>{someDrawings()[1]}, found.drawings);
    }
}

TEST(PictureDrawings, DamagedFilesSayWhatIsWrong)
{
    const std::string good = png(someDrawings());
    std::string badCrc = good;
    // The keyword is 15 bytes, so 20 bytes past its start falls inside the drawing line, data the
    // CRC covers.
    badCrc[good.find("Volutra drawing") + 20] ^= 1;
    std::string longChunk = good, hugeChunk = good;
    // 0x7F in the top length byte makes the length at least 0x7F000000, far past the end of the
    // file.
    longChunk[8 + 12 + 13] = 0x7F;  // the length of the chunk after IHDR
    // A top byte of 0x80 makes the length 2^31 or more, which PNG does not allow.
    hugeChunk[8 + 12 + 13] = '\x80';
    struct Row {
        const char* what;
        FoundDrawings found;
        std::string fault;
    };
    const std::string svgGood = svg(someDrawings());
    std::string svgBadField = svgGood;
    // The replaced 10 bytes are exactly mode="cut", leaving a mode the reader does not know.
    svgBadField.replace(svgGood.find("mode=\"cut\""), 10, "mode=\"sharp\"");
    // Each row is decoded here. The loop checks that a fault gives the expected text and never a
    // partial list of drawings.
    const Row rows[] = {
        {"PNG cut short", drawingsOfPng(good.substr(0, good.size() - 5)),
         "is damaged: it ends before its last chunk (IEND)."},
        {"PNG cut in its pixels", drawingsOfPng(good.substr(0, good.size() - 100)),
         "is damaged: it ends inside a chunk (IDAT)."},
        {"PNG cut after a text", drawingsOfPng(good.substr(0, good.find("IDAT") - 4)),
         "is damaged: it ends before its last chunk (IEND)."},
        {"PNG bit flipped", drawingsOfPng(badCrc), "is damaged: the checksum of a chunk (tEXt) is wrong."},
        {"PNG chunk too long", drawingsOfPng(longChunk), "is damaged: it ends inside a chunk (tEXt)."},
        {"PNG chunk of 2^31 bytes and more", drawingsOfPng(hugeChunk),
         "is damaged: the length of a chunk (tEXt) is out of bounds."},
        {"PNG text chunk without keyword end", drawingsOfPng(withChunks(png({}), chunk("tEXt", "Volutra drawing"))),
         "is damaged: a text chunk (tEXt) is not whole."},
        {"PNG drawing not one of ours", drawingsOfPng(withChunks(png({}), chunk("tEXt", "Volutra drawing\0spiral=x"s))),
         "is damaged: drawing 1 of its text chunks is not one Volutra draws."},
        {"PNG without drawings", drawingsOfPng(png({})), kNoDrawings},
        {"SVG cut short", drawingsOfSvg(svgGood.substr(0, svgGood.size() / 2)),
         "is damaged: the document ends before </svg>."},
        {"SVG field changed", drawingsOfSvg(svgBadField),
         "is damaged: drawing 1 of its metadata is not one Volutra draws."},
        {"SVG without drawings", drawingsOfSvg(svg({})), kNoDrawings},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.fault, row.found.fault);
        EXPECT_TRUE(row.found.drawings.empty());
    }
}

TEST(PictureDrawings, AFileThatHoldsNoneIsAnErrorNamingIt)
{
    const fs::path dir = freshScratchFolder("picture-drawings");
    const auto write = [&](const char* name, const std::string& bytes) {
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before readDrawings opens the file.
        std::ofstream((dir / name).string(), std::ios::binary) << bytes;
        return (dir / name).string();
    };
    const std::vector<std::uint8_t> bmp = encodeBmp(Surface());
    struct Row {
        std::string name, message;
    };
    // The empty .svg row shows that a name ending in .svg does not make the file an SVG. A missing
    // path and a folder both count as unreadable.
    const Row rows[] = {
        {write("a.bmp", std::string(bmp.begin(), bmp.end())),
         "is a BMP picture, which keeps no drawings (PNG and SVG do)."},
        {write("a.txt", "n,x,y\n"), "is neither a PNG nor an SVG picture."},
        {write("a.png", png({})), kNoDrawings},
        {write("empty.svg", ""), "is neither a PNG nor an SVG picture."},
        {(dir / "missing.png").string(), "cannot be read."},
        {dir.string(), "cannot be read."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            readDrawings(row.name);
            ADD_FAILURE() << "no error";
        } catch (const EPictureDrawings& e) {
            // Every message is the row's text after "The file", the path and a blank.
            EXPECT_EQ("The file " + row.name + " " + row.message, e.message());
        }
    }
    // A readable PNG or SVG returns its drawings rather than throwing.
    EXPECT_EQ(someDrawings(), readDrawings(write("b.png", png(someDrawings()))));
    EXPECT_EQ(someDrawings(), readDrawings(write("b.svg", svg(someDrawings()))));
    fs::remove_all(dir);
}

TEST(PictureDrawings, SameDrawingsSameBytes)
{
    // Encoding the same drawings twice must give identical bytes, so nothing that changes between
    // runs may enter the file.
    EXPECT_EQ(png(someDrawings()), png(someDrawings()));
    EXPECT_EQ(svg(someDrawings()), svg(someDrawings()));
    const std::string text = png(someDrawings());
    // The PNG also carries a Software text entry whose value begins "Volutra ".
    EXPECT_NE(std::string::npos, text.find("Software\0Volutra "s));
}
