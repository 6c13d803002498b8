// The picture goes to its byte sink as the file it encodes to: BMP in
// pieces no larger than kBmpPieceSize, straight from the raster's rows; an
// error of the sink comes out as the sink raised it, with nothing written
// after it; and a pixel's unused top byte never reaches the file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "spiral/formats/bmp_writer.h"
#include "spiral/numbers/errors.h"
#include "spiral/formats/picture_encoding.h"
#include "spiral/formats/png_drawings.h"
#include "spiral/formats/png_writer.h"
#include "spiral/draw/renderer.h"
#include "spiral/formats/svg_writer.h"

using namespace spiral;

namespace {

// Keeps every piece apart; the write numbered failAt (from 0) fails as a
// full disk does.
class RecordingSink final : public ByteSink {
public:
    explicit RecordingSink(int failAt = -1) : failAt_(failAt) {}

    void write(const void* data, std::size_t size) override
    {
        if (static_cast<int>(pieces.size()) == failAt_)
            throw EWriteError(ENOSPC);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        pieces.emplace_back(bytes, bytes + size);
    }
    std::vector<std::uint8_t> joined() const
    {
        std::vector<std::uint8_t> all;
        for (const auto& piece : pieces)
            all.insert(all.end(), piece.begin(), piece.end());
        return all;
    }

    std::vector<std::vector<std::uint8_t>> pieces;

private:
    int failAt_;
};

// A picture as the programs keep it: the raster and the same drawing as
// shapes.
struct Picture {
    Surface raster;
    SvgPicture shapes;
};

const Picture& defaultDrawing()
{
    static const Picture p = [] {
        Picture drawn;
        drawSpiral(drawn.raster, {}, kArchimedes, kCut, nullptr, &drawn.shapes);
        return drawn;
    }();
    return p;
}

std::vector<std::uint8_t> wholeFile(PictureFormat format, const Picture& p)
{
    switch (format) {
    case PictureFormat::Png:
        return encodePng(p.raster, pngTexts({}));
    case PictureFormat::Svg:
        return encodeSvg(p.shapes);
    case PictureFormat::Bmp:
        break;
    }
    return encodeBmp(p.raster);
}

std::string errorOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(PictureEncoding, WritesInPiecesThatMakeTheFile)
{
    struct Case {
        PictureFormat format;
        std::size_t leastPieces, largestPiece;
    };
    const Case cases[] = {
        {PictureFormat::Bmp, kBmpFileSize / kBmpPieceSize + 1, kBmpPieceSize},
        {PictureFormat::Png, 1, SIZE_MAX},  // written whole
        {PictureFormat::Svg, 1, SIZE_MAX},
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        writePicture(defaultDrawing().raster, defaultDrawing().shapes, {}, c.format, sink);
        EXPECT_EQ(wholeFile(c.format, defaultDrawing()), sink.joined()) << nameOf(c.format);
        EXPECT_GE(sink.pieces.size(), c.leastPieces) << nameOf(c.format);
        for (const auto& piece : sink.pieces)
            EXPECT_LE(piece.size(), c.largestPiece) << nameOf(c.format);
    }
}

TEST(PictureEncoding, ASinksErrorComesOutAsRaised)
{
    struct Case {
        const char* what;
        PictureFormat format;
        int failAt;
    };
    const Case cases[] = {
        {"BMP, the first piece", PictureFormat::Bmp, 0},
        {"BMP, a later piece", PictureFormat::Bmp, 5},
        {"PNG", PictureFormat::Png, 0},
        {"SVG", PictureFormat::Svg, 0},
    };
    const std::string diskFull = EWriteError(ENOSPC).what();
    for (const Case& c : cases) {
        RecordingSink sink(c.failAt);
        EXPECT_EQ(diskFull, errorOf([&] {
                      writePicture(defaultDrawing().raster, defaultDrawing().shapes, {}, c.format, sink);
                  })) << c.what;
        EXPECT_EQ(static_cast<std::size_t>(c.failAt), sink.pieces.size()) << c.what;
    }
}

TEST(PictureEncoding, APixelsTopByteNeverReachesTheFile)
{
    const auto filled = [](Color c) {
        Picture p;
        p.raster.setPenColor(c);
        p.raster.setBrushColor(c);
        p.raster.Rectangle(0, 0, 500, 500);
        return p;
    };
    const Picture plain = filled(0x123456), marked = filled(0xFF123456);
    for (const PictureFormat f : {PictureFormat::Bmp, PictureFormat::Png})
        EXPECT_EQ(wholeFile(f, plain), wholeFile(f, marked)) << nameOf(f);
}
