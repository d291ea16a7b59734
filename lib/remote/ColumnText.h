// ColumnText: the text a client dataset gives for a value of a result column
// (its AsString), by the column's kind and the user's regional settings,
// which the caller reads from Windows and passes in as values. Portable.
#pragma once

#include "lib/remote/DataPacket.h"

#include <array>
#include <functional>
#include <string>

namespace remote {

// All texts are bytes in the user's ANSI code page, as Windows gives them
// (LOCALE_SDECIMAL, LOCALE_SSHORTDATE, LOCALE_SLONGTIME / LOCALE_STIMEFORMAT,
// LOCALE_SABBREVMONTHNAME1.., LOCALE_SMONTHNAME1.., LOCALE_SABBREVDAYNAME1..,
// LOCALE_SDAYNAME1.., LOCALE_S1159, LOCALE_S2359). Defaults: English (US).
struct RegionalSettings {
    std::string DecimalSeparator = ".";
    std::string ShortDatePattern = "M/d/yyyy";
    std::string LongTimePattern = "h:mm:ss tt";
    std::array<std::string, 12> ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames = {"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};
    // Sunday first.
    std::array<std::string, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};
    std::string AmDesignator = "AM";
    std::string PmDesignator = "PM";
    // Wide text to the user's code page (WideCharToMultiByte(CP_ACP) on
    // Windows). Empty: characters below 0x80 kept, every other one '?'.
    std::function<std::string(const std::u16string&)> WideToAnsi;
};

// The column text of one value: text up to its first NUL, a memo whole (NULs
// kept; a tree node shows up to the first); numbers in decimal with a minus
// sign when negative; floats with at most 15 significant digits (exponent form
// from 1e15 up and below 0.0001); BCD as a currency amount (at most four
// decimals); wide BCD as plain digits; dates, times and date-times by the
// regional patterns; null as the empty text. Booleans give "True"/"False",
// bytes and blobs their bytes as held, unknown kinds and dates outside
// 0001..9999 the empty text.
std::string ColumnText(const Value& value, const Column& column, const RegionalSettings& settings);

} // namespace remote
