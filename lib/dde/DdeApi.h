// The Windows API plus the DDE Management Library, which the lean Windows
// header leaves out.
#pragma once

#include "lib/forms/WinApi.h"

#include <dde.h>
#include <ddeml.h>
