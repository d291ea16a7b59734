// AppServerObject: the IAppServer object that each activation gets. Vtable
// calls arrive through the type-library marshaler, late-bound calls through
// IDispatch::Invoke on the embedded type library. Every method catches what
// it raises and answers a failing HRESULT with error info.
#pragma once

#include "lib/forms/WinApi.h"

namespace kestrocom {

HRESULT CreateAppServer(REFIID iid, void** object);

} // namespace kestrocom
