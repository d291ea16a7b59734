// Where the parts of a scroll bar lie along its length (two arrows, the track
// between them and the thumb in it), which part a point hits, and the
// position a dragged thumb stands for. Portable: no windows.h.
#pragma once

namespace skin {

struct ScrollRange {
    int min = 0, max = 100, page = 0, position = 0;
    // The greatest position: with a page, the last page ends at max.
    int LastPosition() const;
    int Clamped(int position) const;
};

enum class ScrollPart { None, BackArrow, PageBack, Thumb, PageForward, ForwardArrow };

struct ScrollLayout {
    int trackStart = 0, trackEnd = 0; // between the arrows
    int thumbStart = 0, thumbEnd = 0;

    ScrollPart PartAt(int along) const;
};

// `length` along the bar, `arrow` the length of each arrow, `minThumb` the
// shortest thumb. Without a page the thumb is minThumb long; with nothing to
// scroll it fills the track.
ScrollLayout LayOutScrollBar(int length, int arrow, int minThumb, const ScrollRange& range);
// The position whose thumb starts at `thumbStart`, clamped to the range.
int PositionForThumb(const ScrollLayout& layout, const ScrollRange& range, int thumbStart);

} // namespace skin
