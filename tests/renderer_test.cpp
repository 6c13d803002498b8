/*
 * Smoke test that draws both spiral types in both modes from the default texts, and once with
 * theta 90, printing the first, second and last dot centres the recording listener hears.
 */
#include <gtest/gtest.h>
#include <vector>
#include "renderer.h"
using namespace spiral;
// Each call stands for `c` dots at one centre, so the centre is pushed `c` times; `r` is never
// filled.
struct Rec : DotListener { std::vector<Point> pts; std::vector<double> r; void dots(std::int32_t, std::int64_t c, Point p) override { for (int i=0;i<c;++i) pts.push_back(p);} };
TEST(Smoke, Defaults) {
  for (int t : {0,1}) for (int m : {0,1}) { Surface s; Rec rec; drawSpiral(s, SpiralTexts{}, t, m, &rec);
    printf("type %d mode %d: %zu dots first (%d,%d) second (%d,%d) last (%d,%d)\n", t, m, rec.pts.size(), rec.pts[0].x, rec.pts[0].y, rec.pts[1].x, rec.pts[1].y, rec.pts.back().x, rec.pts.back().y); }
  SpiralTexts t; t.theta="90"; Surface s; Rec rec; drawSpiral(s, t, 0, 1, &rec); printf("theta90 first (%d,%d)\n", rec.pts[0].x, rec.pts[0].y);
}
