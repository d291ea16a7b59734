// Column texts: tables of values by kind, with regional settings as values.
#include "lib/remote/ColumnText.h"

#include <gtest/gtest.h>

using namespace remote;

namespace {

// Sets the kind alone; the other members of Column keep their defaults.
Column Of(FieldKind kind) {
    Column c;
    c.Kind = kind;
    return c;
}

// The tests reach ColumnText through this, with default regional settings unless a case passes its
// own.
std::string TextOf(const Value& v, FieldKind kind, const RegionalSettings& s = {}) {
    return ColumnText(v, Of(kind), s);
}

RegionalSettings Comma() {
    RegionalSettings s;
    s.DecimalSeparator = ",";
    return s;
}

TEST(ColumnText, Floats) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {-0.5, "-0.5"},
        {1e15, "1E15"},
        {-1e15, "-1E15"},
        {999999999999999.0, "999999999999999"},
        {999999999999999.4, "999999999999999"},
        {999999999999999.6, "1E15"}, // 15 digits round up to the next power
        {123456789012345678.0, "1.23456789012346E17"},
        {1e100, "1E100"},
        {0.0001, "0.0001"},
        {0.00009999, "9.999E-5"},
        {-0.000012, "-1.2E-5"},
        {1.5e-300, "1.5E-300"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {0.1 + 0.2, "0.3"},
        {100.0, "100"},
        {1e14, "100000000000000"},
        {-12.25, "-12.25"},
        {0.00123, "0.00123"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextOf(c.value, FieldKind::Float), c.text) << c.text;
        // A currency column holding a double gets no fixed decimals or symbol: 100.0 is 100 in
        // both kinds.
        EXPECT_EQ(TextOf(c.value, FieldKind::Currency), c.text) << c.text;
    }
    EXPECT_EQ(TextOf(123.456, FieldKind::Float, Comma()), "123,456");
    EXPECT_EQ(TextOf(1.25e-7, FieldKind::Float, Comma()), "1,25E-7");
}

TEST(ColumnText, Integers) {
    EXPECT_EQ(TextOf(int64_t{0}, FieldKind::Int32), "0");
    EXPECT_EQ(TextOf(int64_t{-42}, FieldKind::Int16), "-42");
    EXPECT_EQ(TextOf(int64_t{1234567}, FieldKind::AutoInc), "1234567");
    // The smallest value has no positive counterpart in 64 bits, so a conversion that negates
    // first would overflow here.
    EXPECT_EQ(TextOf(int64_t{INT64_MIN}, FieldKind::Int64), "-9223372036854775808");
    EXPECT_EQ(TextOf(int64_t{INT64_MAX}, FieldKind::Int64), "9223372036854775807");
}

// Bcd rounds to four decimals, halves away from zero: 1.23456 gives 1.2346, and 9.99995 carries
// through to 10. WideBcd keeps the decimals it has. Both drop needless zeros at either end, and a
// result of zero has no sign, so -0.00004 as Bcd is 0. The 30-digit case would lose digits if the
// value went through a double.
TEST(ColumnText, BcdIsACurrencyAmountWideBcdPlainDigits) {
    const struct {
        const char* value;
        const char* bcd;
        const char* wideBcd;
    } cases[] = {
        {"1234.5678", "1234.5678", "1234.5678"},
        {"12.3400", "12.34", "12.34"},
        {"1.23456", "1.2346", "1.23456"},
        {"1.23454", "1.2345", "1.23454"},
        {"9.99995", "10", "9.99995"},
        {"-0.00005", "-0.0001", "-0.00005"},
        {"-0.00004", "0", "-0.00004"},
        {"000120", "120", "120"},
        {"0.000", "0", "0"},
        {"-0", "0", "0"},
        {"0.5", "0.5", "0.5"},
        {"123456789012345678901234567890.123456789", "123456789012345678901234567890.1235",
         "123456789012345678901234567890.123456789"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextOf(BcdFromText(c.value), FieldKind::Bcd), c.bcd) << c.value;
        EXPECT_EQ(TextOf(BcdFromText(c.value), FieldKind::WideBcd), c.wideBcd) << c.value;
    }
    EXPECT_EQ(TextOf(BcdFromText("-7.5"), FieldKind::Bcd, Comma()), "-7,5");
    EXPECT_EQ(TextOf(BcdFromText("-7.5"), FieldKind::WideBcd, Comma()), "-7,5");
    // Digits as the packet holds them, with leading zeros and no whole part.
    EXPECT_EQ(TextOf(Bcd{false, 2, "0005"}, FieldKind::WideBcd), "0.05");
    // No digits at all read as zero, not as an empty text; only Null gives that.
    EXPECT_EQ(TextOf(Bcd{false, 0, ""}, FieldKind::Bcd), "0");
}

// A test of one pattern passes an empty text for the other.
RegionalSettings Patterns(const char* date, const char* time) {
    RegionalSettings s;
    s.ShortDatePattern = date;
    s.LongTimePattern = time;
    return s;
}

// A single letter gives the number without padding, so y turns 2009 into 9 where yy gives 09.
// Three letters give the short name and four the full one. Quoted text is copied, and a doubled
// quote inside it stands for one quote.
TEST(ColumnText, DatesByTheShortDatePattern) {
    const Date tuesday{DayNumber(2024, 3, 5)};
    const Date newYear{DayNumber(2009, 1, 1)};
    const struct {
        const char* pattern;
        Date date;
        const char* text;
    } cases[] = {
        {"yyyy/M/d", tuesday, "2024/3/5"},
        {"dd.MM.yyyy", tuesday, "05.03.2024"},
        {"M/d/yy", newYear, "1/1/09"},
        {"y", newYear, "9"},
        {"ddd d MMM", tuesday, "Tue 5 Mar"},
        {"dddd, MMMM d, yyyy", tuesday, "Tuesday, March 5, 2024"},
        {"d 'de' MMMM", tuesday, "5 de March"},
        {"'It''s' d", tuesday, "It's 5"},
        {"yyyy-MM-dd", Date{1}, "0001-01-01"},
        {"yyyy-MM-dd", Date{3652059}, "9999-12-31"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextOf(c.date, FieldKind::Date, Patterns(c.pattern, "")), c.text) << c.pattern;
    // Day 1 is 0001-01-01 and day 3652059 is 9999-12-31; the numbers just outside give an empty
    // text, not an error.
    EXPECT_EQ(TextOf(Date{0}, FieldKind::Date), "");
    EXPECT_EQ(TextOf(Date{3652060}, FieldKind::Date), "");
}

TEST(ColumnText, TimesByTheLongTimePattern) {
    // Time counts milliseconds since midnight: 15:04:05 is 54245 seconds, so 54245000.
    auto at = [](int h, int m, int s) { return Time{((h * 60 + m) * 60 + s) * 1000}; };
    // h runs on the 12-hour clock, where hour 0 shows as 12 AM and hour 13 as 1 PM; H runs from 0
    // to 23. A single t takes just the first letter of the designator.
    const struct {
        const char* pattern;
        Time time;
        const char* text;
    } cases[] = {
        {"h:mm:ss tt", at(0, 5, 9), "12:05:09 AM"},
        {"h:mm:ss tt", at(12, 0, 0), "12:00:00 PM"},
        {"hh:mm t", at(13, 45, 0), "01:45 P"},
        {"HH:mm:ss", at(0, 5, 9), "00:05:09"},
        {"H:m:s", at(7, 8, 9), "7:8:9"},
        {"HH'h'mm", at(23, 59, 59), "23h59"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextOf(c.time, FieldKind::Time, Patterns("", c.pattern)), c.text) << c.pattern;
    // Designators as the locale's bytes (here Big5).
    RegionalSettings big5 = Patterns("", "tt hh:mm:ss");
    // The designators' bytes must come out unchanged; 15:04:05 picks the second one and shows hour
    // 03.
    big5.AmDesignator = "\xA4\x57\xA4\xC8";
    big5.PmDesignator = "\xA4\x55\xA4\xC8";
    EXPECT_EQ(TextOf(at(15, 4, 5), FieldKind::Time, big5), "\xA4\x55\xA4\xC8 03:04:05");
    // A day has 86400000 milliseconds, so the last valid value is one less.
    EXPECT_EQ(TextOf(Time{86400000}, FieldKind::Time), "");
    EXPECT_EQ(TextOf(Time{-1}, FieldKind::Time), "");
}

// Whole seconds decide: half a second past midnight still shows the date alone, one second shows
// the time. Milliseconds are cut, not rounded, so 23:59:59.999 stays on its day. Zero and values
// far out of range give an empty text.
TEST(ColumnText, DateTimesShowTheTimeOnlyWhenItIsNotMidnight) {
    const RegionalSettings s = Patterns("yyyy/M/d", "HH:mm:ss");
    const struct {
        DateTime value;
        const char* text;
    } cases[] = {
        {MakeDateTime(2024, 3, 5, 13, 45, 7), "2024/3/5 13:45:07"},
        {MakeDateTime(2024, 3, 5), "2024/3/5"},
        {MakeDateTime(2024, 3, 5, 0, 0, 0, 500), "2024/3/5"},
        {MakeDateTime(2024, 3, 5, 0, 0, 1), "2024/3/5 00:00:01"},
        {MakeDateTime(1899, 12, 30, 23, 59, 59, 999), "1899/12/30 23:59:59"},
        {DateTime{0}, ""},
        {DateTime{-1e300}, ""},
        {DateTime{1e300}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextOf(c.value, FieldKind::DateTime, s), c.text) << c.text;
}

TEST(ColumnText, TextsBytesAndOthers) {
    // The length is passed because the constructor would otherwise stop at the NUL inside.
    const std::string withNul("ab\0cd", 5);
    EXPECT_EQ(TextOf(withNul, FieldKind::Text), "ab");
    EXPECT_EQ(TextOf(withNul, FieldKind::FixedText), "ab");
    EXPECT_EQ(TextOf(std::string("  pad  "), FieldKind::FixedText), "  pad  ");
    EXPECT_EQ(TextOf(withNul, FieldKind::Memo), withNul) << "a memo's whole stored text";
    EXPECT_EQ(TextOf(withNul, FieldKind::Bytes), withNul);
    EXPECT_EQ(TextOf(withNul, FieldKind::Unknown), "");
    EXPECT_EQ(TextOf(true, FieldKind::Boolean), "True");
    EXPECT_EQ(TextOf(false, FieldKind::Boolean), "False");
    // Null wins over the kind: a number column shows an empty text, not 0.
    for (FieldKind kind : {FieldKind::Text, FieldKind::Int32, FieldKind::Float, FieldKind::Bcd,
                           FieldKind::Date, FieldKind::DateTime, FieldKind::WideText})
        EXPECT_EQ(TextOf(Null{}, kind), "");
}

TEST(ColumnText, WideTextGoesThroughTheCodePageConversion) {
    const std::u16string wide(u"A\u5BA2\U0001F600\0z", 5);
    // With no conversion set, each character outside ASCII becomes one question mark, also the
    // last one, which takes two UTF-16 units.
    EXPECT_EQ(TextOf(wide, FieldKind::WideText), "A??");
    RegionalSettings s;
    std::u16string seen;
    // Records what it is given and returns fixed bytes, so the test sees both the text handed over
    // and that the result comes back unchanged.
    s.WideToAnsi = [&seen](const std::u16string& w) {
        seen = w;
        return std::string("\xAB\xC8\xA4\xE1");
    };
    EXPECT_EQ(TextOf(wide, FieldKind::WideText, s), "\xAB\xC8\xA4\xE1");
    EXPECT_EQ(seen, u"A\u5BA2\U0001F600"); // up to the NUL
    // The returned text does not matter here, only what the conversion received.
    TextOf(wide, FieldKind::WideMemo, s);
    EXPECT_EQ(seen, wide) << "a memo's whole stored text";
}

} // namespace
