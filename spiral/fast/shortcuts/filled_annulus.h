// Archimedes's turns so dense that they fill an annulus: every integer
// point between the curve's second turn and its last but one is the
// rounded position of some dot. The dots in between then need not be
// evaluated one by one: where nobody lists the dots, painting every point
// of the annulus paints what they paint.
#pragma once

#include <cstdint>

#include "spiral/reference/dot_sink.h"
#include "spiral/fast/filtered_dot.h"

namespace spiral::fast {

class FilledAnnulus {
public:
    // For dots [0, end), each of which raises nothing and has the loop go
    // on after it (loop_end.h).
    FilledAnnulus(const FastDrawing& drawing, std::int64_t end);

    // Whether painting the annulus's points costs well below the dots it
    // stands for.
    bool pays() const { return pays_; }
    // The dots [from(), to()) paint nothing that paint() does not.
    std::int64_t from() const { return from_; }
    std::int64_t to() const { return to_; }

    // Hands the sink one dot (numbered from()) at every point of the
    // annulus whose disc may reach the raster; in none of them the loop
    // ends or raises.
    void paint(DotSink& sink) const;

private:
    const FastDrawing& d_;
    // The points: offsets (X, Y) from the centre with X^2 + Y^2 in
    // [inner_, outer_].
    std::int64_t inner_ = 0, outer_ = -1;
    std::int64_t from_ = 0, to_ = 0;
    bool pays_ = false;
};

}  // namespace spiral::fast
