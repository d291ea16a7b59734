// Looks at windows from outside, as a user or a second program would: finds
// a top-level window by class or title (in any process, or in one), reads and
// sets a control's text with WM_GETTEXT/WM_SETTEXT, reads a tree view's items
// through memory of the owning process, and finds, reads and dismisses
// message boxes. Works across processes and inside one.
#pragma once

#include <string>
#include <vector>

#include "lib/forms/WinApi.h"

namespace testsupport {

// A visible-or-not top-level window of `className` (or any class when null)
// with `title` (or any title when null), owned by `processId` (or any when 0).
// Waits up to `timeoutMs`, pumping this thread's messages; null when none.
HWND FindTopWindow(const char* className, const char* title, unsigned long processId = 0,
                   int timeoutMs = 0);
// Every descendant of `parent` of `className`, in window-tree order.
std::vector<HWND> FindDescendants(HWND parent, const char* className);
unsigned long WindowProcessId(HWND window);

// WM_GETTEXT and WM_SETTEXT: the bytes as the control holds them.
std::string ControlText(HWND control);
void SetControlText(HWND control, const std::string& text);

// Window rectangle relative to `reference`'s client area (or the screen).
RECT RectIn(HWND window, HWND reference = nullptr);
// On the screen, the centre of a window, or of a part of it given in the
// window's own coordinates (its window rectangle's top-left corner at 0,0).
POINT CentreOf(HWND window);
POINT CentreOf(HWND window, const RECT& part);

struct TreeItem {
    std::string text;
    int level; // 0 for a top-level node
};
// Every item of a tree view, depth first, read through the owning process.
std::vector<TreeItem> ReadTree(HWND tree);

struct MessageBoxInfo {
    HWND box = nullptr;
    std::string caption;
    std::string text;
};
// A message box of `processId` (any when 0) with `caption` (any when null),
// waited for up to `timeoutMs`.
MessageBoxInfo FindMessageBox(const char* caption, unsigned long processId, int timeoutMs);
// Presses its OK button (matched by id: its text depends on the language).
void DismissMessageBox(HWND box);

} // namespace testsupport
