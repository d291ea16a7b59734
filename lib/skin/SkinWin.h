// The one header of lib/skin that brings in the Windows API; the build sets
// WIN32_LEAN_AND_MEAN, NOMINMAX and the API level for every target.
#pragma once

#include <windows.h>
