// Declared type (any letter case)      packet field kind
//   CHAR(n), VARCHAR(n), CHARACTER(n)    Text, WIDTH n: bytes of the user's ANSI code page
//   NCHAR(n), NVARCHAR(n)                WideText, WIDTH n: UTF-16
//   TEXT, CLOB, MEMO                     Memo (ANSI code page)
//   SMALLINT                             Int16
//   INT, INTEGER                         Int32
//   BIGINT                               Int64
//   BOOLEAN, BIT                         Boolean
//   FLOAT, REAL, DOUBLE [PRECISION]      Float
//   MONEY, CURRENCY                      Currency (a float flagged as currency)
//   DECIMAL(p,s), NUMERIC(p,s)           Bcd, precision p (18 when not given), scale s (0)
//   DATE                                 Date, stored as 'YYYY-MM-DD'
//   TIME                                 Time, stored as 'HH:MM[:SS[.fff]]'
//   DATETIME, TIMESTAMP                  DateTime, stored as 'YYYY-MM-DD[ HH:MM[:SS[.fff]]]'
//   BLOB                                 Blob
// A text kind without a width (VARCHAR) gets the longest value's. A column
// with no declared type (an expression) or another one takes its kind from its
// values: any text gives Text, else any real Float, else integers Int32 (Int64
// when one does not fit), else blobs Blob; a column of nulls only is Text.
// Text stored in the database is UTF-8.
#include "partners/appserver/ColumnKinds.h"

#include "partners/appserver/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace kestrocom {
namespace {

using Storage = StoredValue::Storage;
using remote::FieldKind;

struct DeclaredType {
    std::string Base; // upper case, inner blanks single
    // The numbers between the parentheses, in order, each capped at 100000.
    std::vector<int> Arguments;
};

// Splits a declaration at its first parenthesis: " Decimal ( 10 , 2 )" gives the base DECIMAL and
// the arguments 10 and 2. Whatever follows the closing parenthesis is ignored.
DeclaredType ParseDeclaredType(const std::string& text) {
    DeclaredType type;
    size_t open = text.find('(');
    // Without a parenthesis, open is npos and the whole text is taken.
    std::string base = text.substr(0, open);
    for (char c : base) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            // Leading blanks are dropped and a run of blanks becomes one. One may remain at the
            // end, as before the parenthesis in "CHAR (5)", and is removed after the loop.
            if (!type.Base.empty() && type.Base.back() != ' ')
                type.Base += ' ';
        } else {
            type.Base += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    if (!type.Base.empty() && type.Base.back() == ' ')
        type.Base.pop_back();
    if (open != std::string::npos) {
        int value = 0;
        bool inNumber = false;
        for (size_t i = open + 1; i < text.size() && text[i] != ')'; ++i) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (std::isdigit(c)) {
                // The cap is applied at each digit, so a long run of digits cannot overflow the
                // int.
                value = std::min(value * 10 + (c - '0'), 100000);
                inNumber = true;
            } else if (c == ',') {
                type.Arguments.push_back(value);
                value = 0;
                inNumber = false;
            }
        }
        // Empty parentheses, or ones with a word such as "(max)", give no arguments at all. After
        // a comma the last place counts even when blank: "(10,)" gives 10 and 0.
        if (inNumber || !type.Arguments.empty())
            type.Arguments.push_back(value);
    }
    return type;
}

// The fallback is for an argument that is absent; a written 0 is returned as 0.
int Argument(const DeclaredType& type, size_t index, int fallback) {
    return index < type.Arguments.size() ? type.Arguments[index] : fallback;
}

bool IsOneOf(const std::string& base, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return base == n; });
}

// Kind by declared type; Unknown when the type says nothing we map.
remote::Column ColumnOfDeclaredType(const DeclaredType& type) {
    // A base that matches no branch leaves the kind as Column sets it by default, which
    // ResultColumn compares with Unknown. The comparisons are exact and rely on the upper case
    // made by ParseDeclaredType.
    remote::Column column;
    const std::string& b = type.Base;
    if (IsOneOf(b, {"CHAR", "VARCHAR", "CHARACTER", "CHARACTER VARYING", "VARCHAR2"})) {
        column.Kind = FieldKind::Text;
        // 0 stands for a declaration without a width.
        column.Width = Argument(type, 0, 0);
    } else if (IsOneOf(b, {"NCHAR", "NVARCHAR", "NATIONAL CHAR", "NATIONAL CHARACTER"})) {
        column.Kind = FieldKind::WideText;
        column.Width = Argument(type, 0, 0);
    } else if (IsOneOf(b, {"TEXT", "CLOB", "MEMO"})) {
        column.Kind = FieldKind::Memo;
    } else if (b == "SMALLINT") {
        column.Kind = FieldKind::Int16;
    } else if (IsOneOf(b, {"INT", "INTEGER"})) {
        column.Kind = FieldKind::Int32;
    } else if (b == "BIGINT") {
        column.Kind = FieldKind::Int64;
    } else if (IsOneOf(b, {"BOOLEAN", "BIT"})) {
        column.Kind = FieldKind::Boolean;
    } else if (IsOneOf(b, {"FLOAT", "REAL", "DOUBLE", "DOUBLE PRECISION"})) {
        column.Kind = FieldKind::Float;
    } else if (IsOneOf(b, {"MONEY", "CURRENCY"})) {
        column.Kind = FieldKind::Currency;
    } else if (IsOneOf(b, {"DECIMAL", "NUMERIC"})) {
        column.Kind = FieldKind::Bcd;
        // For a Bcd column, Width carries the precision and Decimals the scale.
        column.Width = Argument(type, 0, 18);
        column.Decimals = Argument(type, 1, 0);
    } else if (b == "DATE") {
        column.Kind = FieldKind::Date;
    } else if (b == "TIME") {
        column.Kind = FieldKind::Time;
    } else if (IsOneOf(b, {"DATETIME", "TIMESTAMP"})) {
        column.Kind = FieldKind::DateTime;
    } else if (b == "BLOB") {
        column.Kind = FieldKind::Blob;
    }
    return column;
}

// Looks through all rows before deciding, since a single later value can change the kind: 1 and 2
// give Int32, a 3000000000 after them makes it Int64, a 2.5 makes it Float, and any text makes it
// Text. Nulls set none of the flags.
FieldKind KindOfValues(const std::vector<StoredRow>& rows, size_t index) {
    bool text = false, real = false, integer = false, wide = false, blob = false;
    for (const StoredRow& row : rows) {
        const StoredValue& v = row[index];
        text |= v.Type == Storage::Text;
        real |= v.Type == Storage::Real;
        blob |= v.Type == Storage::Blob;
        if (v.Type == Storage::Integer) {
            integer = true;
            wide |= v.Integer < std::numeric_limits<int32_t>::min() ||
                    v.Integer > std::numeric_limits<int32_t>::max();
        }
    }
    if (text)
        return FieldKind::Text;
    if (real)
        return FieldKind::Float;
    if (integer)
        return wide ? FieldKind::Int64 : FieldKind::Int32;
    if (blob)
        return FieldKind::Blob;
    // Reached without rows or with nulls alone.
    return FieldKind::Text;
}

// Being noreturn, it lets functions such as FloatValue end in a call to it without a return value.
[[noreturn]] void Unfit(const std::string& columnName, const StoredValue& value, const char* what) {
    throw std::runtime_error("Column \"" + columnName + "\": '" + value.Text + "' is not " + what);
}

// Digits of exactly `count` characters starting at `pos`, or -1.
int Digits(const std::string& text, size_t pos, size_t count) {
    // Too short a text answers -1 as well, so a caller that gets 0 or more knows that those
    // characters exist.
    if (pos + count > text.size())
        return -1;
    int value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        // Digits alone pass; a sign or a blank, which the library's number parsers may accept, is
        // refused.
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Does not look beyond the ten characters of the date; PacketValue checks what follows.
bool ParseDate(const std::string& text, size_t pos, int32_t& day) {
    int year = Digits(text, pos, 4), month = Digits(text, pos + 5, 2),
        dayOfMonth = Digits(text, pos + 8, 2);
    if (year < 1 || month < 1 || month > 12 || dayOfMonth < 1)
        return false;
    // These characters can be read because the day, which lies behind them, has been found.
    if (text[pos + 4] != '-' || text[pos + 7] != '-')
        return false;
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024 and 2000 are leap years, 1900 is not. The table allows 29 days in February, so the
    // other years are refused in the next test.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (dayOfMonth > kDays[month - 1] || (month == 2 && dayOfMonth == 29 && !leap))
        return false;
    day = remote::DayNumber(year, month, dayOfMonth);
    return true;
}

// "HH:MM[:SS[.f...]]" from pos to the end.
bool ParseTime(const std::string& text, size_t pos, int32_t& millisecond) {
    int hour = Digits(text, pos, 2), minute = Digits(text, pos + 3, 2), second = 0, ms = 0;
    // The colon is read last, when the minute has proved that the text reaches that far.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || text[pos + 2] != ':')
        return false;
    size_t end = pos + 5;
    if (end < text.size()) {
        second = Digits(text, end + 1, 2);
        if (text[end] != ':' || second < 0 || second > 59)
            return false;
        // Steps over the colon and both digits of the seconds.
        end += 3;
        if (end < text.size()) {
            // A point with no digit after it is refused.
            if (text[end] != '.' || end + 1 == text.size())
                return false;
            int scale = 100;
            // The scale goes 100, 10, 1 and then 0: ".5" gives 500 ms, and ".1239" gives 123,
            // since further digits are checked but add nothing.
            for (size_t i = end + 1; i < text.size(); ++i, scale /= 10) {
                if (!std::isdigit(static_cast<unsigned char>(text[i])))
                    return false;
                ms += (text[i] - '0') * scale;
            }
        }
    }
    // 01:02:03.5 gives 3723 seconds, thus 3723500. The largest time is 86399999, which fits an
    // int32_t.
    millisecond = ((hour * 60 + minute) * 60 + second) * 1000 + ms;
    return true;
}

int64_t IntegerValue(const StoredValue& value, const std::string& columnName, int64_t low,
                     int64_t high) {
    int64_t result = value.Integer;
    if (value.Type == Storage::Real) {
        // A real passes when it is whole: 3.0 gives 3, while 3.5 is refused. NaN fails the first
        // comparison, as it is unequal to itself. The limit lies below 2^63, about 9.22e18, so the
        // cast cannot overflow.
        if (value.Real != std::trunc(value.Real) || std::fabs(value.Real) > 9.0e18)
            Unfit(columnName, value, "an integer");
        result = static_cast<int64_t>(value.Real);
    } else if (value.Type != Storage::Integer) {
        Unfit(columnName, value, "an integer");
    }
    // Both limits are allowed. A value outside raises instead of wrapping: 40000 does not fit a
    // SMALLINT column.
    if (result < low || result > high)
        Unfit(columnName, value, "in the column's integer range");
    return result;
}

double FloatValue(const StoredValue& value, const std::string& columnName) {
    if (value.Type == Storage::Real)
        return value.Real;
    // A double holds integers exactly up to 2^53; larger ones may be rounded.
    if (value.Type == Storage::Integer)
        return static_cast<double>(value.Integer);
    Unfit(columnName, value, "a number");
}

remote::Bcd BcdValue(const StoredValue& value, const remote::Column& column,
                     const std::string& columnName) {
    // Integers and texts are parsed from Text as it stands, so for an integer it has to hold the
    // digits.
    std::string text = value.Text;
    if (value.Type == Storage::Real) {
        // The largest double has 309 digits before the point; with a sign, the point and at most
        // 30 decimals the text stays below 400.
        char buffer[400];
        // Rounds to the column's scale: 2.5 with a scale of 2 becomes "2.50".
        std::snprintf(buffer, sizeof buffer, "%.*f", std::min(column.Decimals, 30), value.Real);
        text = buffer;
    } else if (value.Type != Storage::Integer && value.Type != Storage::Text) {
        Unfit(columnName, value, "a decimal number");
    }
    try {
        // A PacketError is replaced by a message that names the column and the value.
        return remote::BcdFromText(text);
    } catch (const remote::PacketError&) {
        Unfit(columnName, value, "a decimal number");
    }
}

} // namespace

remote::Column ResultColumn(const std::string& name, const std::string& declaredType,
                            const std::vector<StoredRow>& rows, size_t index) {
    remote::Column column = ColumnOfDeclaredType(ParseDeclaredType(declaredType));
    // The rows count only when the declaration was not mapped; a declared INTEGER stays Int32
    // whatever its values are, and a value that does not fit raises later in PacketValue.
    if (column.Kind == FieldKind::Unknown)
        column.Kind = KindOfValues(rows, index);
    column.Name = AnsiFromUtf8(name);
    return column;
}

remote::Value PacketValue(const StoredValue& value, const remote::Column& column,
                          const std::string& columnName) {
    // Tested before the kind, so a null passes in a column of any kind.
    if (value.Type == Storage::Null)
        return remote::Null{};
    switch (column.Kind) {
    case FieldKind::Text:
    case FieldKind::Memo:
        // The text kinds and Blob take Text whatever the storage type is; the other kinds check
        // the type first and raise through Unfit.
        return AnsiFromUtf8(value.Text);
    case FieldKind::WideText:
        return Utf16FromUtf8(value.Text);
    case FieldKind::Int16:
        return IntegerValue(value, columnName, std::numeric_limits<int16_t>::min(),
                            std::numeric_limits<int16_t>::max());
    case FieldKind::Int32:
        return IntegerValue(value, columnName, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max());
    case FieldKind::Int64:
        return IntegerValue(value, columnName, std::numeric_limits<int64_t>::min(),
                            std::numeric_limits<int64_t>::max());
    case FieldKind::Boolean:
        // Any integer will do, so the full range is passed; 0 gives false, everything else true, 2
        // and -1 included.
        return IntegerValue(value, columnName, std::numeric_limits<int64_t>::min(),
                            std::numeric_limits<int64_t>::max()) != 0;
    case FieldKind::Float:
    case FieldKind::Currency:
        return FloatValue(value, columnName);
    case FieldKind::Bcd:
        return BcdValue(value, column, columnName);
    case FieldKind::Date: {
        remote::Date date;
        // The exact length is required because ParseDate would accept "2024-05-01 junk".
        if (value.Type != Storage::Text || value.Text.size() != 10 ||
            !ParseDate(value.Text, 0, date.Day))
            Unfit(columnName, value, "a date");
        return date;
    }
    case FieldKind::Time: {
        remote::Time time;
        if (value.Type != Storage::Text || !ParseTime(value.Text, 0, time.Millisecond))
            Unfit(columnName, value, "a time");
        return time;
    }
    case FieldKind::DateTime: {
        int32_t day = 0, millisecond = 0;
        const std::string& t = value.Text;
        // The length is tested before t[10] is read. A date alone means midnight, since
        // millisecond is still 0, and a T may stand in place of the blank.
        bool ok =
            value.Type == Storage::Text && t.size() >= 10 && ParseDate(t, 0, day) &&
            (t.size() == 10 || ((t[10] == ' ' || t[10] == 'T') && ParseTime(t, 11, millisecond)));
        if (!ok)
            Unfit(columnName, value, "a date and time");
        // Milliseconds counted from the day number: day 2 at 00:00:01 is 2 * 86400000 + 1000 =
        // 172801000. The product is made in double because it would soon overflow an int32_t.
        return remote::DateTime{static_cast<double>(day) * 86400000.0 + millisecond};
    }
    case FieldKind::Blob:
        return value.Text;
    default:
        throw std::runtime_error("Column \"" + columnName + "\": unsupported column kind");
    }
}

} // namespace kestrocom
