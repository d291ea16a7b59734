// The data packet of an AS_GetRecords result: a byte array with an upper
// bound above 20, decoded while its data is locked. Anything else, and any
// failure to decode (a malformed packet, a row count that cannot be held),
// raises EDatabaseError "Invalid data packet"; the array is unlocked either way.
#pragma once

#include "lib/forms/WinApi.h"
#include "lib/remote/DataPacket.h"

#include <ole2.h>

namespace remote {

DataPacket ReadResultPacket(const VARIANT& result);

} // namespace remote
