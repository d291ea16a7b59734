#include "lib/remote/UserLocale.h"

#include "lib/forms/WinApi.h"
#include "lib/remote/ComText.h"

namespace remote {

namespace {

// Keeps the default only when Windows does not know the item.
void Read(LCTYPE item, std::string& target) {
    char buffer[256];
    int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, item, buffer, sizeof buffer);
    if (length > 0)
        target.assign(buffer, static_cast<size_t>(length - 1));
}

} // namespace

RegionalSettings UserRegionalSettings() {
    RegionalSettings settings;
    Read(LOCALE_SDECIMAL, settings.DecimalSeparator);
    Read(LOCALE_SSHORTDATE, settings.ShortDatePattern);
    Read(LOCALE_STIMEFORMAT, settings.LongTimePattern);
    for (int month = 0; month < 12; ++month) {
        Read(LOCALE_SABBREVMONTHNAME1 + month, settings.ShortMonthNames[month]);
        Read(LOCALE_SMONTHNAME1 + month, settings.LongMonthNames[month]);
    }
    // Windows counts the days from Monday (SDAYNAME1), the settings from Sunday.
    for (int day = 0; day < 7; ++day) {
        Read(LOCALE_SABBREVDAYNAME1 + (day + 6) % 7, settings.ShortDayNames[day]);
        Read(LOCALE_SDAYNAME1 + (day + 6) % 7, settings.LongDayNames[day]);
    }
    Read(LOCALE_S1159, settings.AmDesignator);
    Read(LOCALE_S2359, settings.PmDesignator);
    settings.WideToAnsi = [](const std::u16string& text) { return AnsiText(text); };
    return settings;
}

} // namespace remote
