// Column texts by kind; the rules are summed up in ColumnText.h.
#include "lib/remote/ColumnText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace remote {
namespace {

constexpr int32_t kLastDay = 3652059; // 9999-12-31
constexpr int64_t kMsPerDay = 86400000;

std::string UpToNul(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

// The fallback for settings without a converter: ASCII passes through, anything else becomes '?',
// and a surrogate pair counts as one character.
std::string DefaultWideToAnsi(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            ++i; // one character, one '?'
        out += ch < 0x80 ? char(ch) : '?';
    }
    return out;
}

std::string IntegerText(int64_t n) {
    // Negating as unsigned keeps the lowest int64_t right, whose magnitude, 9223372036854775808,
    // has no signed form.
    uint64_t magnitude = n < 0 ? 0 - uint64_t(n) : uint64_t(n);
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude);
    return n < 0 ? "-" + digits : digits;
}

// Sign, whole part without leading zeros ("0" when empty), fraction without
// trailing zeros; no minus sign on zero.
std::string DecimalText(bool negative, std::string whole, std::string fraction,
                        const std::string& separator) {
    // A part of nothing but zeros is erased whole: here npos is cut down to the size, and for the
    // fraction below npos + 1 wraps to 0. So "007" and "2500" give 7.25, and "0" with "00" gives 0
    // even when negative.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    fraction.erase(std::min(fraction.find_last_not_of('0') + 1, fraction.size()));
    if (whole.empty() && fraction.empty())
        return "0";
    std::string text = negative ? "-" : "";
    text += whole.empty() ? "0" : whole;
    if (!fraction.empty())
        text += separator + fraction;
    return text;
}

std::string FloatText(double v, const std::string& separator) {
    if (std::isnan(v))
        return "NAN";
    if (std::isinf(v))
        return v < 0 ? "-INF" : "INF";
    // Minus zero ends here too, and from here on the first digit is never zero.
    if (v == 0)
        return "0";
    // 15 significant digits, correctly rounded, as printf's "%.14e" gives
    // them; to_chars is several times faster than the C library under Wine,
    // where this was most of the time of reading a large answer.
    char buf[64];
    *std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific, 14).ptr = '\0';
    const bool negative = buf[0] == '-';
    // The buffer now holds a digit, a point, 14 digits, an e and a signed exponent, so the offsets
    // below are fixed. 1234.5 is 1.23450000000000e+03 and gives digits 12345 and exponent 3. The
    // exponent is read after rounding, so 999999999999999.9 comes out as 1E15.
    const char* p = buf + (negative ? 1 : 0);
    std::string digits(1, p[0]);
    digits.append(p + 2, 14);
    const int exponent = std::atoi(p + 2 + 14 + 1);
    digits.erase(digits.find_last_not_of('0') + 1);
    // Plain notation covers exponents -4 to 14: 0.00025 stays as it is, 0.000015 becomes 1.5E-5
    // and 1e15 becomes 1E15.
    if (exponent >= 15 || exponent < -4) {
        std::string text = negative ? "-" : "";
        text += digits[0];
        if (digits.size() > 1)
            text += separator + digits.substr(1);
        return text + "E" + IntegerText(exponent);
    }
    if (exponent < 0)
        return DecimalText(negative, "", std::string(size_t(-exponent - 1), '0') + digits,
                           separator);
    // With exponent 3, four digits belong to the whole part: 12345 splits into 1234 and 5, while
    // 1500, left as digits 15, gets its two zeros back.
    const size_t wholeDigits = size_t(exponent) + 1;
    if (digits.size() <= wholeDigits)
        return DecimalText(negative, digits + std::string(wholeDigits - digits.size(), '0'), "",
                           separator);
    return DecimalText(negative, digits.substr(0, wholeDigits), digits.substr(wholeDigits),
                       separator);
}

// Plain digits: every digit the value holds.
std::string WideBcdText(const Bcd& bcd, const std::string& separator) {
    // Places is the number of digits after the separator: 12345 with Places 2 splits after three
    // digits into 123 and 45.
    const size_t split = bcd.Digits.size() - std::min<size_t>(bcd.Places, bcd.Digits.size());
    return DecimalText(bcd.Negative, bcd.Digits.substr(0, split), bcd.Digits.substr(split),
                       separator);
}

// A currency amount holds four decimals; the fifth rounds half away from zero.
std::string CurrencyBcdText(const Bcd& bcd, const std::string& separator) {
    const size_t split = bcd.Digits.size() - std::min<size_t>(bcd.Places, bcd.Digits.size());
    std::string whole = bcd.Digits.substr(0, split);
    std::string fraction = bcd.Digits.substr(split);
    if (fraction.size() <= 4)
        return DecimalText(bcd.Negative, whole, fraction, separator);
    const bool roundUp = fraction[4] >= '5';
    // Rounding works on the digits as text, without the sign, so nothing is lost to a binary
    // fraction. For 12.99995 kept is 0129999; the four nines turn to 0, the 2 becomes 3, and
    // 0130000 gives 13. The added leading 0 stops the carry even when the other digits are all 9.
    std::string kept = "0" + whole + fraction.substr(0, 4); // room for a carry
    for (size_t i = kept.size(); roundUp && i-- > 0;) {
        if (kept[i] == '9') {
            kept[i] = '0';
        } else {
            ++kept[i];
            break;
        }
    }
    return DecimalText(bcd.Negative, kept.substr(0, kept.size() - 4), kept.substr(kept.size() - 4),
                       separator);
}

struct Moment {
    CivilDate Date;
    int DayOfWeek = 0; // 0 Sunday
    int Hour = 0, Minute = 0, Second = 0;
};

// Splits a day number and the milliseconds since midnight into calendar parts; 45296789 ms is
// 12:34:56, the rest being dropped. Day 0 is passed for a time alone and leaves the date at its
// defaults.
Moment MomentOf(int32_t day, int32_t msOfDay) {
    Moment m;
    if (day >= 1) {
        m.Date = DateOfDayNumber(day);
        m.DayOfWeek = day % 7; // day 1, 0001-01-01, was a Monday
    }
    m.Hour = msOfDay / 3600000;
    m.Minute = msOfDay / 60000 % 60;
    m.Second = msOfDay / 1000 % 60;
    return m;
}

std::string TwoDigits(int n) {
    return std::string(1, char('0' + n / 10 % 10)) + char('0' + n % 10);
}

// Windows date and time pictures: runs of d, M, y, h, H, m, s, t, quoted
// literals ('' is a quote); any other character stands for itself.
std::string Picture(const std::string& pattern, const Moment& m, const RegionalSettings& s) {
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        const char ch = pattern[i];
        if (ch == '\'') {
            ++i;
            while (i < pattern.size()) {
                // Inside a literal two quotes give one, so 'o''clock' reads o'clock; a literal
                // left open runs to the end of the pattern.
                if (pattern[i] == '\'') {
                    if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                        out += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += pattern[i++];
            }
            continue;
        }
        // The length of a run picks the form: for the fifth, d is 5, dd is 05, ddd the short day
        // name and longer runs the full one. At 13:05, h:mm tt gives 1:05 and the whole PM
        // designator, where a single t gives only its first byte.
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == ch)
            ++run;
        const int hour12 = m.Hour % 12 == 0 ? 12 : m.Hour % 12;
        const std::string& designator = m.Hour < 12 ? s.AmDesignator : s.PmDesignator;
        switch (ch) {
        case 'd':
            out += run == 1   ? std::to_string(m.Date.Day)
                   : run == 2 ? TwoDigits(m.Date.Day)
                   : run == 3 ? s.ShortDayNames[size_t(m.DayOfWeek)]
                              : s.LongDayNames[size_t(m.DayOfWeek)];
            break;
        case 'M':
            out += run == 1   ? std::to_string(m.Date.Month)
                   : run == 2 ? TwoDigits(m.Date.Month)
                   : run == 3 ? s.ShortMonthNames[size_t(m.Date.Month - 1)]
                              : s.LongMonthNames[size_t(m.Date.Month - 1)];
            break;
        case 'y':
            out += run == 1   ? std::to_string(m.Date.Year % 100)
                   : run == 2 ? TwoDigits(m.Date.Year % 100)
                              : TwoDigits(m.Date.Year / 100) + TwoDigits(m.Date.Year % 100);
            break;
        case 'h':
            out += run == 1 ? std::to_string(hour12) : TwoDigits(hour12);
            break;
        case 'H':
            out += run == 1 ? std::to_string(m.Hour) : TwoDigits(m.Hour);
            break;
        case 'm':
            out += run == 1 ? std::to_string(m.Minute) : TwoDigits(m.Minute);
            break;
        case 's':
            out += run == 1 ? std::to_string(m.Second) : TwoDigits(m.Second);
            break;
        case 't':
            out += run == 1 ? designator.substr(0, 1) : designator;
            break;
        default:
            out.append(run, ch);
        }
        i += run;
    }
    return out;
}

bool ValidDay(int32_t day) {
    return day >= 1 && day <= kLastDay;
}
bool ValidTime(int32_t ms) {
    return ms >= 0 && ms < kMsPerDay;
}

std::string DateTimeText(double milliseconds, const RegionalSettings& s) {
    // Written as a negated less-than so that NaN is refused as well. The limit also keeps the
    // value within what llround can return.
    if (!(std::fabs(milliseconds) < double(kLastDay + 1) * double(kMsPerDay)))
        return "";
    const int64_t ms = std::llround(milliseconds);
    // Rounds down for negative values, where plain division would round toward zero: -1 ms is day
    // -1 with 86399999 ms left, so msOfDay stays between 0 and 86399999. Days below 1 are then
    // refused. 90000000 ms is day 1 at 01:00.
    const int64_t day = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
    const int32_t msOfDay = int32_t(ms - day * kMsPerDay);
    if (!ValidDay(int32_t(day)))
        return "";
    const Moment m = MomentOf(int32_t(day), msOfDay);
    std::string text = Picture(s.ShortDatePattern, m, s);
    // At midnight the date stands alone, also when only a fraction of a second has passed.
    if (m.Hour != 0 || m.Minute != 0 || m.Second != 0)
        text += " " + Picture(s.LongTimePattern, m, s);
    return text;
}

} // namespace

// The type held by the value selects the overload, and the column's kind only refines it for texts
// and Bcd. Settings supply separators, names and patterns. Dates and times out of range give an
// empty text.
std::string ColumnText(const Value& value, const Column& column, const RegionalSettings& s) {
    struct Visitor {
        const Column& c;
        const RegionalSettings& s;
        std::string operator()(const Null&) const { return ""; }
        std::string operator()(const std::string& v) const {
            switch (c.Kind) {
            case FieldKind::Unknown:
                return "";
            // These kinds may hold NULs as data, so their bytes are kept whole; the kinds under
            // default end at the first NUL.
            case FieldKind::Bytes:
            case FieldKind::Blob:
            case FieldKind::Memo:
                return v;
            default:
                return UpToNul(v);
            }
        }
        std::string operator()(const std::u16string& v) const {
            const std::u16string text =
                c.Kind == FieldKind::WideMemo ? v : v.substr(0, v.find(u'\0'));
            return s.WideToAnsi ? s.WideToAnsi(text) : DefaultWideToAnsi(text);
        }
        std::string operator()(int64_t v) const { return IntegerText(v); }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(double v) const { return FloatText(v, s.DecimalSeparator); }
        std::string operator()(const Bcd& v) const {
            return c.Kind == FieldKind::WideBcd ? WideBcdText(v, s.DecimalSeparator)
                                                : CurrencyBcdText(v, s.DecimalSeparator);
        }
        std::string operator()(const Date& v) const {
            return ValidDay(v.Day) ? Picture(s.ShortDatePattern, MomentOf(v.Day, 0), s) : "";
        }
        std::string operator()(const Time& v) const {
            return ValidTime(v.Millisecond)
                       ? Picture(s.LongTimePattern, MomentOf(0, v.Millisecond), s)
                       : "";
        }
        std::string operator()(const DateTime& v) const { return DateTimeText(v.Milliseconds, s); }
    };
    return std::visit(Visitor{column, s}, value);
}

} // namespace remote
