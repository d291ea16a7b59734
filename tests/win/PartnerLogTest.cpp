// What the stand-ins write to their logs: quoted texts, and the exceptions
// their callbacks catch and hand to forms::HandleCurrentException.
#include "lib/forms/Exceptions.h"
#include "partners/common/LogText.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gLines;
void Collect(const std::string& line) {
    gLines.push_back(line);
}

// As a callback does it: catch everything, hand it on.
template <class Raise> void InCallback(Raise raise) {
    try {
        raise();
    } catch (...) {
        forms::HandleCurrentException();
    }
}

TEST(PartnerLog, QuotedShowsEveryLineEndAndControlByte) {
    EXPECT_EQ(partners::Quoted(""), "\"\"");
    EXPECT_EQ(partners::Quoted("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(partners::Quoted("1\r\n2\t3\x01\x7F"), "\"1\\r\\n2\\t3\\x01\\x7F\"");
    EXPECT_EQ(partners::Quoted("\xA4\xA4 \xE4\xB8\xAD"), "\"\xA4\xA4 \xE4\xB8\xAD\"");
}

TEST(PartnerLog, ExceptionsCaughtInCallbacksBecomeLogLines) {
    partners::LogExceptionsTo(&Collect);
    InCallback([] { throw forms::EReadError("bad\r\nline"); });
    InCallback([] { throw std::runtime_error("plain \"one\""); });
    InCallback([] { throw 42; });
    partners::LogExceptionsTo(nullptr);
    InCallback([] { throw forms::Exception("after: to the debugger only"); });
    EXPECT_EQ(gLines, (std::vector<std::string>{"exception EReadError \"bad\\r\\nline\"",
                                                "exception std::exception \"plain \\\"one\\\"\"",
                                                "exception unknown"}));
}

} // namespace
