// The texts of the error boxes.
#include "lib/forms/ErrorTexts.h"

#include <gtest/gtest.h>

// The stop is added when the last byte is greater than '.' (0x2E): '/' is 0x2F and gets one, ','
// is 0x2C and gets none. An empty message stays empty.
TEST(ErrorTexts, StandardBoxAppendsAStopAfterCharactersThatSortAfterIt) {
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {{"Invalid data packet", "Invalid data packet."},
                 {"ends in a stop.", "ends in a stop."},
                 {"ends in a comma,", "ends in a comma,"}, // ',' sorts before '.'
                 {"slash/", "slash/."},
                 {"\xA6\x57", "\xA6\x57."}, // a Big5 character: its last byte sorts after '.'
                 {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(forms::StandardErrorText(c.message), c.shown) << c.message;
}

// The first letter keeps its case and only the rest is lowered, so MyApp gives Myapp and a
// lower-case name is not capitalised.
TEST(ErrorTexts, TitleIsTheFileNameUpToItsFirstStopWithTheRestLowerCased) {
    EXPECT_EQ(forms::ApplicationTitle("C:\\Program Files\\Kestro\\DRAVELIN.EXE"), "Dravelin");
    EXPECT_EQ(forms::ApplicationTitle("Z:\\work\\bin\\dravelin.test.exe"), "dravelin");
    EXPECT_EQ(forms::ApplicationTitle("MyApp"), "Myapp");
}

TEST(ErrorTexts, FailedStartTextHasClassModuleOffsetAndMessage) {
    // The offset is eight upper-case hex digits, padded with zeros. The message follows the same
    // stop rule as the standard box, so one that ends in a stop gets no second.
    EXPECT_EQ(
        forms::FailedStartText("EOleSysError", "Dravelin.exe", 0x1A2B3C, "OLE error 80040154"),
        "Exception EOleSysError in module Dravelin.exe at 001A2B3C.\r\nOLE error 80040154.\r\n");
    EXPECT_EQ(forms::FailedStartText("EDecompressionError", "Dravelin.exe", 0xABCDEF01,
                                     "compression error."),
              "Exception EDecompressionError in module Dravelin.exe at ABCDEF01.\r\ncompression "
              "error.\r\n");
    EXPECT_EQ(forms::FailedStartText("Exception", "m.exe", 0, ""),
              "Exception Exception in module m.exe at 00000000.\r\n\r\n");
    // The whole text is capped at 1023 characters, so a message of 2000 cannot fit.
    std::string longText = forms::FailedStartText("Exception", "m.exe", 0, std::string(2000, 'x'));
    EXPECT_EQ(longText.size(), 1023u);
}

TEST(ErrorTexts, RuntimeErrorText) {
    // The code is printed in decimal, the address as eight hex digits.
    EXPECT_EQ(forms::RuntimeErrorText(217, 0x0040A1B2), "Runtime error 217 at 0040A1B2");
}
