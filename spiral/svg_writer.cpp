#include "svg_writer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "errors.h"
#include "svg_metadata.h"

namespace spiral {

namespace {


constexpr std::int64_t kSide = Surface::kWidth;  // the picture is square
static_assert(Surface::kWidth == Surface::kHeight);

// The nearest integer, halves away from zero, as llround rounds. v less
// its truncation is exact (the fraction's bits are v's own).
long long llroundOf(extended v)
{
    const std::int64_t whole = static_cast<std::int64_t>(v);
    const extended fraction = v - whole;
    if (fraction >= extended(0.5))
        return whole + 1;
    if (fraction <= extended(-0.5))
        return whole - 1;
    return whole;
}

// A number of the path, to a thousandth of a pixel, without trailing zeros.
void appendNumber(std::string& out, extended v)
{
    long long thousandths = llroundOf(v * 1000);
    if (thousandths < 0) {
        out += '-';
        thousandths = -thousandths;
    }
    out += std::to_string(thousandths / 1000);
    if (int rest = static_cast<int>(thousandths % 1000); rest != 0) {
        out += '.';
        for (int digit = 100; rest != 0; digit /= 10) {
            out += static_cast<char>('0' + rest / digit);
            rest %= digit;
        }
    }
}

// The picture's edges, clockwise on the screen (y grows downwards) from
// the corner (0, 0): the point at t along edge e (0 <= t <= 500).
struct EdgePoint {
    extended x, y;
};

EdgePoint pointOn(int edge, extended t)
{
    switch (edge) {
    case 0:
        return {t, 0};
    case 1:
        return {kSide, t};
    case 2:
        return {kSide - t, kSide};
    default:
        return {0, kSide - t};
    }
}

// The part of an edge inside the closed oval, as t from `from` to `to`,
// and whether it reaches the edge's first and last corner.
struct Piece {
    int edge;
    extended from, to;
    bool fromCorner, toCorner;
};

// Where the line u = at (u across the oval's axis a, v along its axis b)
// lies in the oval: v within centreB -+ b / a sqrt(a^2 - (at - centreA)^2).
// The line misses unless |at - centreA| < a, and then the difference of
// squares is exact in 64 bits (a < 2^31); the root is taken in 64-bit
// precision.
bool chord(std::int64_t at, std::int64_t centreA, std::int64_t a, std::int64_t centreB, std::int64_t b,
           extended& low, extended& high)
{
    const std::int64_t d = at - centreA;  // |d| <= 2^31 + kSide
    if (d >= a || -d >= a)
        return false;
    const std::int64_t rest = a * a - d * d;
    const extended half = static_cast<extended>(b) / static_cast<extended>(a) *
                          ext::sqrt(static_cast<extended>(rest));
    low = static_cast<extended>(centreB) - half;
    high = static_cast<extended>(centreB) + half;
    return true;
}

std::optional<Piece> pieceOf(const Oval& o, int edge)
{
    extended low = 0, high = 0;
    const bool horizontal = edge % 2 == 0;
    const std::int64_t at = edge == 0 || edge == 3 ? 0 : kSide;
    if (horizontal ? !chord(at, o.cy, o.ry, o.cx, o.rx, low, high) : !chord(at, o.cx, o.rx, o.cy, o.ry, low, high))
        return std::nullopt;
    if (edge >= 2) {  // these run towards smaller coordinates
        std::swap(low, high);
        low = kSide - low;
        high = kSide - high;
    }
    const extended from = std::max<extended>(low, 0), to = std::min<extended>(high, extended(kSide));
    if (from >= to)
        return std::nullopt;
    return Piece{edge, from, to, low <= 0, high >= kSide};
}

void appendPoint(std::string& out, EdgePoint p)
{
    appendNumber(out, p.x);
    out += ' ';
    appendNumber(out, p.y);
}

// The oval's part of the picture, which is convex, traced clockwise: along
// the edges where they lie in the oval, and along the oval where they
// leave it, until they enter it again. Such an arc of the oval runs
// clockwise too (sweep 1), and less than half way round it (large-arc 0):
// an arc half way round passes through a tip of each axis, (cx +- rx, cy)
// and (cx, cy +- ry), which lie more than 4096 apart here, farther than any
// two points of the picture, while this arc lies in the picture.
void appendCutToThePicture(std::string& out, const Oval& o)
{
    std::vector<Piece> pieces;
    for (int edge = 0; edge < 4; ++edge)
        if (const std::optional<Piece> p = pieceOf(o, edge))
            pieces.push_back(*p);
    if (pieces.empty())
        return;
    if (pieces.size() == 4 && std::all_of(pieces.begin(), pieces.end(),
                                          [](const Piece& p) { return p.fromCorner && p.toCorner; })) {
        out += "<rect width=\"500\" height=\"500\"/>\n";
        return;
    }
    out += "<path d=\"M";
    appendPoint(out, pointOn(pieces[0].edge, pieces[0].from));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        const Piece& next = pieces[(i + 1) % pieces.size()];
        out += 'L';
        appendPoint(out, pointOn(p.edge, p.to));
        if (p.toCorner && next.fromCorner && next.edge == (p.edge + 1) % 4)
            continue;  // round the corner, along the edges
        out += 'A';
        out += std::to_string(o.rx);
        out += ' ';
        out += std::to_string(o.ry);
        out += " 0 0 1 ";
        appendPoint(out, pointOn(next.edge, next.from));
    }
    out += "Z\"/>\n";
}

// name="value" with a leading blank.
void appendAttribute(std::string& out, const char* name, std::int64_t value)
{
    out += ' ';
    out += name;
    out += "=\"";
    out += std::to_string(value);
    out += '"';
}

void appendOval(std::string& out, const Oval& o)
{
    if (o.rx > kPlainRadius || o.ry > kPlainRadius) {
        appendCutToThePicture(out, o);
        return;
    }
    out += o.rx == o.ry ? "<circle" : "<ellipse";
    appendAttribute(out, "cx", o.cx);
    appendAttribute(out, "cy", o.cy);
    if (o.rx == o.ry) {
        appendAttribute(out, "r", o.rx);
    } else {
        appendAttribute(out, "rx", o.rx);
        appendAttribute(out, "ry", o.ry);
    }
    out += "/>\n";
}

class Writer final : public SvgPicture::Visitor {
public:
    explicit Writer(std::string& out) : out_(out) {}

    void clearedBox(const ClearedBox& b) override
    {
        out_ += "<rect";
        appendAttribute(out_, "x", b.left);
        appendAttribute(out_, "y", b.top);
        appendAttribute(out_, "width", b.right - b.left);
        appendAttribute(out_, "height", b.bottom - b.top);
        out_ += " fill=\"#fff\"/>\n";
    }
    void dot(const Oval& oval) override { appendOval(out_, oval); }

private:
    std::string& out_;
};

}  // namespace

std::string svgOfOval(const Oval& oval)
{
    std::string out;
    appendOval(out, oval);
    return out;
}

std::vector<std::uint8_t> encodeSvg(const SvgPicture& picture, const std::vector<Drawing>& drawings)
{
    if (picture.tooLarge())
        throw ESvgLimit();
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"500\" height=\"500\" "
        "viewBox=\"0 0 500 500\">\n";
    out += svgMetadata(drawings);
    out += picture.background() == kWhite ? "<rect width=\"500\" height=\"500\" fill=\"#fff\"/>\n"
                                           : "<rect width=\"500\" height=\"500\"/>\n";
    Writer writer(out);
    picture.visit(writer);
    out += "</svg>\n";
    return {out.begin(), out.end()};
}

}  // namespace spiral
