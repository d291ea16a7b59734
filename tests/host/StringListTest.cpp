// TStringList's text in and out.
#include "lib/forms/StringList.h"

#include <gtest/gtest.h>

#include "lib/forms/Exceptions.h"

// CR LF, a lone CR and a lone LF each end exactly one line, so "a\n\r\nb" gives three lines with
// an empty one in the middle. A break at the end of the text opens no further line: "\r\n" is one
// empty line, and "" is none at all.
TEST(StringList, SplitsAtEveryKindOfLineBreak) {
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {{"", {}},
                 {"a", {"a"}},
                 {"a\r\nb\r\n", {"a", "b"}},
                 {"a\rb\nc", {"a", "b", "c"}},
                 {"a\n\r\nb", {"a", "", "b"}},
                 {"\r\n", {""}},
                 {"a\n\nb\r\r", {"a", "", "b", ""}}};
    for (const auto& c : cases) {
        forms::TStringList list;
        list.SetText(c.text);
        std::vector<std::string> got;
        for (int i = 0; i < list.Count(); ++i)
            got.push_back(list.Strings(i));
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

TEST(StringList, TextEndsEveryLineAndIndexIsChecked) {
    forms::TStringList list;
    list.Add("C001");
    list.Add("471");
    EXPECT_EQ(list.Text(), "C001\r\n471\r\n");
    // Two lines are held, so 2 is the first index past the end, and -1 tries the lower bound.
    EXPECT_THROW(list.Strings(2), forms::EStringListError);
    EXPECT_THROW(list.Strings(-1), forms::EStringListError);
}
