// The boxes in which the program shows its errors.
#pragma once

#include <exception>
#include <string>

#include "lib/forms/WinApi.h"

namespace forms {

// The standard error box: the message (with its "."), stop icon, OK.
void ShowErrorBox(HWND owner, const std::string& caption, const std::exception_ptr& error);
// The last-chance box: "Application Error", no owner, task-modal.
void ShowFailedStartBox(const std::exception_ptr& error);
// The library's own run-time error box, captioned "Error".
void ShowRuntimeErrorBox(int code, const void* address);

} // namespace forms
