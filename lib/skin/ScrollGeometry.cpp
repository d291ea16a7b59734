/*
 * Turns a scroll range and a bar's length into pixel spans, and a dragged thumb back into a
 * position. LayOutScrollBar places the track and thumb, PartAt reads that layout to name the part
 * under a point, and PositionForThumb inverts the placement. Both directions measure by
 * LastPosition, so they agree on where the track's end lies.
 */
#include "lib/skin/ScrollGeometry.h"

#include <algorithm>

namespace skin {

int ScrollRange::LastPosition() const {
    // With max 100 and a page of 10 this is 91, as positions 91 to 100 fill the last page. A page
    // longer than the range would fall below min; the floor also gives Clamped the ordered bounds
    // std::clamp requires.
    int last = page > 0 ? max - page + 1 : max;
    return std::max(last, min);
}

int ScrollRange::Clamped(int p) const {
    return std::clamp(p, min, LastPosition());
}

ScrollPart ScrollLayout::PartAt(int along) const {
    if (along < trackStart)
        return ScrollPart::BackArrow;
    if (along >= trackEnd)
        return ScrollPart::ForwardArrow;
    if (along < thumbStart)
        return ScrollPart::PageBack;
    if (along >= thumbEnd)
        return ScrollPart::PageForward;
    return ScrollPart::Thumb;
}

ScrollLayout LayOutScrollBar(int length, int arrow, int minThumb, const ScrollRange& range) {
    ScrollLayout l;
    // On a short bar the arrows shrink to half its length each: length 20 with arrow 16 gives two
    // of 10 and an empty track.
    arrow = std::clamp(arrow, 0, std::max(length, 0) / 2);
    l.trackStart = arrow;
    l.trackEnd = std::max(length - arrow, l.trackStart);
    const int track = l.trackEnd - l.trackStart;
    const int span = range.LastPosition() - range.min;
    int thumb = track;
    if (span > 0) {
        thumb = minThumb;
        if (range.page > 0) {
            const long long all = static_cast<long long>(range.max) - range.min + 1;
            // The thumb takes the page's share of the track: page 10 of 0 to 100 on a track of 168
            // gives 1680 / 101 = 16. The product is 64-bit so that it can't overflow.
            thumb = std::max(minThumb, static_cast<int>(track * static_cast<long long>(range.page) /
                                                        std::max(all, 1LL)));
        }
        // Keeps travel from going negative when minThumb is longer than the track.
        thumb = std::min(thumb, track);
    }
    const int travel = track - thumb;
    const int offset = span > 0
                           ? static_cast<int>(static_cast<long long>(travel) *
                                              (range.Clamped(range.position) - range.min) / span)
                           : 0;
    l.thumbStart = l.trackStart + offset;
    l.thumbEnd = l.thumbStart + thumb;
    return l;
}

int PositionForThumb(const ScrollLayout& layout, const ScrollRange& range, int thumbStart) {
    const int travel =
        (layout.trackEnd - layout.trackStart) - (layout.thumbEnd - layout.thumbStart);
    const int span = range.LastPosition() - range.min;
    if (travel <= 0 || span <= 0)
        return range.min;
    const int offset = std::clamp(thumbStart - layout.trackStart, 0, travel);
    // Rounded to the nearest position, so that a thumb put back where it was
    // gives the position it had.
    return range.Clamped(
        range.min +
        static_cast<int>((static_cast<long long>(offset) * span + travel / 2) / travel));
}

} // namespace skin
