/*
 * Expects a black Ellipse(0,0,4,4) to paint exactly twelve pixels of a 5x5 box.
 */
#include <gtest/gtest.h>

#include "surface.h"

using spiral::Surface;
TEST(Surface, Smoke) { Surface s; s.setPenColor(0); s.setBrushColor(0); s.Ellipse(0,0,4,4);
  int n=0; for (int y=0;y<5;++y) for(int x=0;x<5;++x) n += s.pixel(x,y)==0; EXPECT_EQ(12, n); }
