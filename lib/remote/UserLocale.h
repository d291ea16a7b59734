// The user's regional settings as Windows gives them (user default locale),
// for the column texts of a dataset.
#pragma once

#include "lib/remote/ColumnText.h"

namespace remote {

RegionalSettings UserRegionalSettings();

} // namespace remote
