// Where a scroll bar's thumb lies for a range, page and position, which part
// a point hits, and which position a dragged thumb stands for.
#include <gtest/gtest.h>

#include "lib/skin/ScrollGeometry.h"

namespace {

using skin::LayOutScrollBar;
using skin::ScrollPart;
using skin::ScrollRange;

// The range lists minimum, maximum, page and position. The thumb's share of the 160 pixel track is
// page over range: 160 * 25 / 100 = 40, which leaves 120 to travel. The last position is 99 - 25 +
// 1 = 75, so position 37 starts at 20 + 120 * 37 / 75 = 79.
TEST(ScrollGeometryTest, ThumbSizeAndPlaceFollowPageAndPosition) {
    const struct {
        const char* what;
        ScrollRange range;
        int thumbStart, thumbEnd;
    } cases[] = {
        // A bar 200 long with 20-pixel arrows: the track is 20..180.
        {"a page of a quarter, at the start", {0, 99, 25, 0}, 20, 60},
        {"a page of a quarter, at the last position", {0, 99, 25, 75}, 140, 180},
        {"half way", {0, 99, 25, 37}, 79, 119},
        {"past the last position: drawn at the end", {0, 99, 25, 90}, 140, 180},
        {"no page: the shortest thumb", {0, 100, 0, 50}, 96, 104},
        {"a tiny page: the shortest thumb", {0, 9999, 1, 0}, 20, 28},
        {"everything fits: the thumb fills the track", {0, 9, 10, 0}, 20, 180},
        {"an empty range", {5, 5, 0, 5}, 20, 180},
    };
    for (const auto& c : cases) {
        // The bar is 200 long, its arrows 20 each, and no thumb is shorter than 8.
        skin::ScrollLayout l = LayOutScrollBar(200, 20, 8, c.range);
        EXPECT_EQ(l.trackStart, 20) << c.what;
        EXPECT_EQ(l.trackEnd, 180) << c.what;
        EXPECT_EQ(l.thumbStart, c.thumbStart) << c.what;
        EXPECT_EQ(l.thumbEnd, c.thumbEnd) << c.what;
    }
}

TEST(ScrollGeometryTest, ArrowsShrinkOnABarShorterThanBoth) {
    // Two arrows of 20 do not fit into 30, so they share it at 15 each and the track between them
    // is empty. No point then hits a thumb or a page part.
    skin::ScrollLayout l = LayOutScrollBar(30, 20, 8, ScrollRange{0, 10, 0, 0});
    EXPECT_EQ(l.trackStart, 15);
    EXPECT_EQ(l.trackEnd, 15);
    EXPECT_EQ(l.PartAt(14), ScrollPart::BackArrow);
    EXPECT_EQ(l.PartAt(15), ScrollPart::ForwardArrow);
}

TEST(ScrollGeometryTest, PartsAlongTheBar) {
    // A part includes its first pixel and not its end, so neighbours never claim the same one: 118
    // is thumb, 119 already pages forward.
    skin::ScrollLayout l = LayOutScrollBar(200, 20, 8, ScrollRange{0, 99, 25, 37}); // thumb 79..119
    const struct {
        int along;
        ScrollPart part;
    } cases[] = {{0, ScrollPart::BackArrow},      {19, ScrollPart::BackArrow},
                 {20, ScrollPart::PageBack},      {78, ScrollPart::PageBack},
                 {79, ScrollPart::Thumb},         {118, ScrollPart::Thumb},
                 {119, ScrollPart::PageForward},  {179, ScrollPart::PageForward},
                 {180, ScrollPart::ForwardArrow}, {199, ScrollPart::ForwardArrow}};
    for (const auto& c : cases)
        EXPECT_EQ(l.PartAt(c.along), c.part) << c.along;
}

TEST(ScrollGeometryTest, ADraggedThumbGivesThePositionItShows) {
    const ScrollRange range{0, 99, 25, 0};
    skin::ScrollLayout l = LayOutScrollBar(200, 20, 8, range);
    EXPECT_EQ(skin::PositionForThumb(l, range, 20), 0);
    EXPECT_EQ(skin::PositionForThumb(l, range, 140), 75);
    // The thumb is 60 into its 120 pixels of travel: 75 * 60 / 120 = 37.5, rounded up to 38.
    EXPECT_EQ(skin::PositionForThumb(l, range, 80), 38);
    EXPECT_EQ(skin::PositionForThumb(l, range, -50), 0) << "dragged past the start";
    EXPECT_EQ(skin::PositionForThumb(l, range, 500), 75) << "dragged past the end";
    // With 120 pixels for 75 steps, neighbouring positions lie at least a pixel apart, so rounding
    // leads back to the position the thumb was drawn for. Otherwise merely grabbing it would
    // scroll.
    for (int p = 0; p <= 75; ++p) {
        ScrollRange at = range;
        at.position = p;
        EXPECT_EQ(skin::PositionForThumb(l, range, LayOutScrollBar(200, 20, 8, at).thumbStart), p)
            << "a thumb left where it is keeps its position " << p;
    }
    // The page covers the whole range and the thumb has no room to travel, so the position stays
    // at the minimum wherever the thumb is dragged.
    const ScrollRange nothing{0, 9, 10, 0};
    EXPECT_EQ(skin::PositionForThumb(LayOutScrollBar(200, 20, 8, nothing), nothing, 100), 0);
}

} // namespace
