#include "spiral/raster/disc_union.h"

#include <algorithm>
#include <bit>

namespace spiral::fast {

namespace {

constexpr std::int64_t kW = Surface::kWidth, kH = Surface::kHeight;
constexpr std::size_t kRecentSpans = 4096;

}  // namespace

DiscUnion::DiscUnion(std::int64_t R) : R_(R), tabled_(R <= kTabledRadius), shape_(2 * R, 2 * R) {}

// The disc's rows and the record, made when first needed.
void DiscUnion::prepare()
{
    if (!tabled_) {
        if (recentSpans_.empty())
            recentSpans_.assign(kRecentSpans, {-1, RowSpan{}});
        return;
    }
    if (!rows_.empty())
        return;
    spans_.assign(static_cast<std::size_t>(2 * R_), RowSpan{kNone, kNone});
    rows_.assign(static_cast<std::size_t>(kH + 2 * R_), CentreRow{});
}

DiscUnion::RowSpan DiscUnion::span(std::int64_t j)
{
    if (tabled_) {
        RowSpan& tabled = spans_[static_cast<std::size_t>(j)];
        if (tabled.from == kNone) {
            const Span s = shape_.row(j);
            tabled = {static_cast<std::int32_t>(s.from - R_), static_cast<std::int32_t>(s.to - R_)};
        }
        return tabled;
    }
    auto& recent = recentSpans_[static_cast<std::size_t>(j) % kRecentSpans];
    if (recent.first != j) {
        const Span s = shape_.row(j);
        recent = {j, RowSpan{static_cast<std::int32_t>(s.from - R_), static_cast<std::int32_t>(s.to - R_)}};
    }
    return recent.second;
}

// The record of the row of centres y = k - R.
DiscUnion::CentreRow& DiscUnion::rowAt(std::int64_t k)
{
    return tabled_ ? rows_[static_cast<std::size_t>(k)] : sparseRows_[k];
}

// The same, noted as used when new.
DiscUnion::CentreRow& DiscUnion::centreRow(std::int64_t k)
{
    CentreRow& row = rowAt(k);
    if (row.rightmostLeft == kNone && row.leftmostRight == kNone && row.columns < 0)
        used_.push_back(k);
    return row;
}

bool DiscUnion::coversRaster(std::int64_t x, std::int64_t y)
{
    const std::int64_t top = y - R_;
    if (!(top <= 0 && top + 2 * R_ >= kH))
        return false;
    prepare();
    const RowSpan first = span(-top);
    const RowSpan last = span(kH - 1 - top);
    return x + first.from <= 0 && x + first.to >= kW && x + last.from <= 0 && x + last.to >= kW;
}

// The disc centred at x paints, on its row j, the columns
// [x + from_j - R, x + to_j - R) (rows are centred in the box). Its box
// [x - R, x + R) reaches the raster only for x and y in (-R, 500 + R), and
// the disc only where its visible row nearest the middle, which holds
// every visible column (ellipse_shape.h), meets the columns.
bool DiscUnion::reaches(std::int64_t x, std::int64_t y)
{
    if (x <= -R_ || x >= kW + R_ || y <= -R_ || y >= kH + R_)
        return false;
    prepare();
    const std::int64_t top = y - R_;
    const std::int64_t firstVisible = std::max<std::int64_t>(0, -top);
    const std::int64_t lastVisible = std::min(2 * R_, kH - top) - 1;
    const RowSpan widest = span(std::clamp((2 * R_ - 1) / 2, firstVisible, lastVisible));
    return widest.from < widest.to && x + widest.to > 0 && x + widest.from < kW;
}

void DiscUnion::add(std::int64_t x, std::int64_t y)
{
    CentreRow& row = centreRow(y + R_);
    const auto cx = static_cast<std::int32_t>(x);
    if (x < 0) {
        row.rightmostLeft = std::max(row.rightmostLeft, cx);
    } else if (x >= kW) {
        row.leftmostRight = row.leftmostRight == kNone ? cx : std::min(row.leftmostRight, cx);
    } else {
        if (row.columns < 0) {
            row.columns = static_cast<std::int32_t>(columns_.size());
            columns_.push_back({});
        }
        columns_[static_cast<std::size_t>(row.columns)][x / 64] |= std::uint64_t{1} << (x % 64);
    }
    ++recorded_;
}

void DiscUnion::addInterval(std::int64_t y, std::int64_t from, std::int64_t to)
{
    from = std::max<std::int64_t>(from, 0);
    to = std::min<std::int64_t>(to, kW);
    if (from >= to)
        return;
    std::int32_t* line = &starts_[static_cast<std::size_t>(y * (kW + 1))];
    ++line[from];
    --line[to];
}

// Along a row of centres, a centre left of column 0 paints on every raster
// row an interval that starts left of column 0 (rows are centred on it): a
// prefix of the row, the longest from the rightmost such centre. Likewise
// right of column 499 a suffix, the longest from the leftmost. Centres
// over the raster's columns are kept column by column; where a row of the
// disc is 500 wide or more, their intervals overlap from the first to the
// last. So each row of centres costs one pass over the raster's rows, and
// each of the disc's short rows (at most about 31 250 / R of them near its
// top and bottom) one pass over its columns.
void DiscUnion::paint(Surface& surface, Color c)
{
    if (recorded_ == 0)
        return;
    prefixEnd_.assign(kH, 0);
    suffixStart_.assign(kH, kW);
    starts_.assign(static_cast<std::size_t>(kH * (kW + 1)), 0);
    for (const std::int64_t k : used_) {
        const CentreRow& row = rowAt(k);
        static constexpr Columns kNoColumns{};
        const Columns& columns = row.columns < 0 ? kNoColumns : columns_[static_cast<std::size_t>(row.columns)];
        std::int64_t firstColumn = kW, lastColumn = -1;
        for (int i = 0; i < 8; ++i)
            if (columns[i]) {
                firstColumn = std::min<std::int64_t>(firstColumn, 64 * i + std::countr_zero(columns[i]));
                lastColumn = std::max<std::int64_t>(lastColumn, 64 * i + 63 - std::countl_zero(columns[i]));
            }
        const std::int64_t top = k - 2 * R_;  // the box's top row: y - R
        for (std::int64_t y = std::max<std::int64_t>(0, top); y < std::min(kH, top + 2 * R_); ++y) {
            const RowSpan s = span(y - top);
            if (s.from >= s.to)
                continue;
            if (row.rightmostLeft != kNone)
                prefixEnd_[y] = std::max(prefixEnd_[y], std::clamp<std::int64_t>(row.rightmostLeft + s.to, 0, kW));
            if (row.leftmostRight != kNone)
                suffixStart_[y] = std::min(suffixStart_[y], std::clamp<std::int64_t>(row.leftmostRight + s.from, 0, kW));
            if (row.columns < 0)
                continue;
            if (s.to - s.from >= kW) {
                addInterval(y, firstColumn + s.from, lastColumn + s.to);
                continue;
            }
            for (int i = 0; i < 8; ++i)
                for (std::uint64_t bits = columns[i]; bits; bits &= bits - 1) {
                    const std::int64_t x = 64 * i + std::countr_zero(bits);
                    addInterval(y, x + s.from, x + s.to);
                }
        }
    }
    for (std::int64_t y = 0; y < kH; ++y) {
        surface.fillSpan(y, 0, prefixEnd_[y], c);
        surface.fillSpan(y, suffixStart_[y], kW, c);
        const std::int32_t* line = &starts_[static_cast<std::size_t>(y * (kW + 1))];
        std::int32_t open = 0;
        for (std::int64_t x = 0, from = -1; x <= kW; ++x) {
            const bool black = x < kW && (open += line[x]) > 0;
            if (black && from < 0)
                from = x;
            if (!black && from >= 0) {
                surface.fillSpan(y, from, x, c);
                from = -1;
            }
        }
    }
    clear();
}

void DiscUnion::clear()
{
    if (tabled_)
        for (const std::int64_t k : used_)
            rows_[static_cast<std::size_t>(k)] = CentreRow{};
    sparseRows_.clear();
    used_.clear();
    columns_.clear();
    recorded_ = 0;
}

}  // namespace spiral::fast
