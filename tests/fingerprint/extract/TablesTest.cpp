/*
 * Pins the lookup tables' exact values. The arctangent table is indexed [a][b], is in units of
 * 90/32 degrees and has a fixed row 0. The cosine and sine tables are scaled by 1000 over 128
 * steps to a turn. The point-direction table holds truncated degrees indexed by offsets from -16
 * to 16.
 */
#include <gtest/gtest.h>

#include "Tables.h"

namespace ridgelop {
namespace {

TEST(Tables, ArcTangentFollowsItsRules) {
    const auto& t = ArcTangentTable();
    for (int a = 1; a < 150; ++a) EXPECT_EQ(t[a][a], 16) << a; // 45 degrees is 16 units of 90/32
    EXPECT_EQ(t[1][0], 0);
    EXPECT_EQ(t[149][149], 16);
    EXPECT_EQ(t[1][149], 31);  // atan(149) = 89.6 degrees
    EXPECT_EQ(t[149][1], 0);
    // 22.3 / 2.8125 = 7.9 units, truncated to 7 rather than rounded to 8.
    EXPECT_EQ(t[100][41], 7);  // atan(0.41) = 22.3 degrees = 7.9 units
    // Row 0 is a fixed row, not atan(b / 0).
    EXPECT_EQ(t[0][0], 16);
    for (int b = 1; b <= 30; ++b) EXPECT_EQ(t[0][b], 31) << b;
    // Row 0 switches from 31 to 32 exactly at b = 31.
    for (int b = 31; b < 150; ++b) EXPECT_EQ(t[0][b], 32) << b;
    for (int a = 1; a < 150; ++a)
        for (int b = 0; b + 1 < 150; ++b) ASSERT_LE(t[a][b], t[a][b + 1]);
}

TEST(Tables, CosineAndSineRoundHalfUpThenTruncate) {
    const auto& c = CosineTable();
    const auto& s = SineTable();
    EXPECT_EQ(c[0], 1000);
    EXPECT_EQ(c[32], 0);
    // cos(180 degrees) * 1000 = -1000; adding 0.5 gives -999.5, and truncation toward zero gives
    // -999.
    EXPECT_EQ(c[64], -999);
    EXPECT_EQ(s[32], 1000);
    EXPECT_EQ(s[96], -999);
    EXPECT_EQ(c[16], 707);
    EXPECT_EQ(s[16], 707);
    EXPECT_EQ(c[48], -706); // -707.1 + 0.5 truncated
}

TEST(Tables, PointDirectionIsTruncatedDegrees) {
    const auto& p = PointDirectionTable();
    struct Case {
        int dx, dy, degrees;
    };
    for (const Case& k : {Case{0, 0, 0}, Case{1, 0, 0}, Case{0, 1, 90}, Case{-1, 0, 180}, Case{0, -1, -90},
                          Case{1, 1, 45}, Case{-1, -1, -135}, Case{16, 1, 3}, Case{-16, -1, -176}, Case{2, 1, 26}})
        EXPECT_EQ(p[k.dx + 16][k.dy + 16], k.degrees) << k.dx << "," << k.dy;
}

} // namespace
} // namespace ridgelop
