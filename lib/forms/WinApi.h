// The one header that brings in the Windows API. Everything else includes this
// instead of <windows.h>, so the macros that tame it are set in one place.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>
