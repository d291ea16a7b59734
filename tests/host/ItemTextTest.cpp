// The manager application's item data read as lines, byte for byte: the
// customer code and the barcode are its first two.
#include "lib/dde/ItemText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

Lines AsLines(const forms::TStringList& list) {
    Lines lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list.Strings(i));
    return lines;
}

Lines Split(const char* data, std::size_t count) {
    return AsLines(dde::SplitItemText(data, count));
}
Lines Split(const std::string& bytes) {
    return Split(bytes.data(), bytes.size());
}

TEST(SplitItemText, LineEnds) {
    struct Case {
        std::string text;
        Lines lines;
    };
    const Case cases[] = {
        {"C01\r\n4710001", {"C01", "4710001"}},
        {"C01\r\n4710001\r\n", {"C01", "4710001"}},
        {"C01\r4710001", {"C01", "4710001"}},
        {"C01\n4710001", {"C01", "4710001"}},
        {"C01\n\r4710001", {"C01", "", "4710001"}},
        {"C01\r\n\r\n4710001", {"C01", "", "4710001"}},
        {"C01", {"C01"}},
        {"\r\n4710001", {"", "4710001"}},
        {"\r\n", {""}},
        {"", {}},
        {"C\t01\r\nB", {"C\t01", "B"}},
        {" C01 \r\n B \r\nthird\r\n", {" C01 ", " B ", "third"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Split(c.text), c.lines) << "text: " << c.text;
}

TEST(SplitItemText, StopsAtFirstNulAndNeverReadsPastCount) {
    const std::string withNul("C01\r\nB1\0C99\r\nB99", 16);
    EXPECT_EQ(Split(withNul), (Lines{"C01", "B1"}));
    EXPECT_EQ(Split(std::string("\0C01", 4)), Lines{});

    // A buffer with no NUL: only `count` bytes are looked at. Under the address
    // sanitizer a read of the byte after them would fail this test.
    std::vector<char> exact = {'C', '0', '1', '\r', '\n', 'B'};
    EXPECT_EQ(Split(exact.data(), exact.size()), (Lines{"C01", "B"}));
    EXPECT_EQ(Split(exact.data(), 3), Lines{"C01"});
    EXPECT_EQ(Split(nullptr, 0), Lines{});
}

} // namespace
