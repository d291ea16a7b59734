// Registration: what /regserver writes and /unregserver removes. Under
// HKEY_CLASSES_ROOT: CLSID\{7B3E9A15-...} with LocalServer32 (the quoted full
// path of this exe), ProgID and TypeLib; the ProgID Morvik.KestroCom with its
// CLSID; and, through the embedded type library, TypeLib\{5E2C7A31-...} and
// Interface\{1AEFCC20-...} for the universal marshaler.
#pragma once

#include "lib/forms/WinApi.h"

namespace kestrocom {

HRESULT RegisterServer();
// Succeeds also when nothing was registered.
HRESULT UnregisterServer();

} // namespace kestrocom
