// Dravelin.exe on a screen of 120 pixels per inch (Wine's LogPixels): the
// window font grows by 120/96 and the whole layout, client size included,
// by the ratio of that font's text height to 13.
#include <gtest/gtest.h>

#include "lib/forms/WinApi.h"
#include "tests/win/support/AppServerLog.h"
#include "tests/win/support/DravelinProgram.h"
#include "tests/win/support/ManagerControl.h"
#include "tests/win/support/TestPaths.h"
#include "tools/probe/MessagePump.h"
#include "tools/probe/Process.h"
#include "tools/probe/WindowProbe.h"

namespace {

// Sets the screen's pixels per inch for programs started afterwards, and puts
// the old setting back on every way out.
class ScreenPixelsPerInch {
public:
    explicit ScreenPixelsPerInch(DWORD ppi) {
        RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0,
                        KEY_READ | KEY_WRITE, nullptr, &key_, nullptr);
        DWORD size = sizeof old_;
        had_ = RegQueryValueExA(key_, kValue, nullptr, nullptr, reinterpret_cast<BYTE*>(&old_),
                                &size) == ERROR_SUCCESS;
        ok_ = RegSetValueExA(key_, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&ppi),
                             sizeof ppi) == ERROR_SUCCESS;
    }
    ~ScreenPixelsPerInch() {
        if (had_)
            RegSetValueExA(key_, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_),
                           sizeof old_);
        else
            RegDeleteValueA(key_, kValue);
        RegCloseKey(key_);
    }
    bool ok() const { return ok_; }

private:
    static constexpr const char* kValue = "LogPixels";
    HKEY key_ = nullptr;
    DWORD old_ = 0;
    bool had_ = false;
    bool ok_ = false;
};

// The text height of the window font at its scaled height, measured here.
int TextHeightOfScaledFont() {
    HFONT font = CreateFontA(MulDiv(-11, 120, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32A(dc, "0", 1, &extent);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return extent.cy;
}

TEST(StartupDpiTest, LayoutScalesAt120PixelsPerInch) {
    testsupport::AppServerLog server;
    testsupport::ManagerControl manager;
    ASSERT_TRUE(manager.Start());
    testsupport::Process program;
    HWND form = nullptr;
    {
        // Kept until the window shows: the program reads the setting as it starts.
        ScreenPixelsPerInch screen(120);
        ASSERT_TRUE(screen.ok());
        form = testsupport::StartDravelin(program);
    }
    ASSERT_NE(form, nullptr);

    // The expected values below are the stored ones times 16/13, rounded to
    // the nearest pixel: 16 is the scaled font's text height on this Wine
    // with its fonts, 13 the height the description was laid out for.
    ASSERT_EQ(TextHeightOfScaledFont(), 16);
    RECT client;
    GetClientRect(form, &client);
    EXPECT_EQ(client.right, 364);  // 296
    EXPECT_EQ(client.bottom, 510); // 414
    RECT outer;
    GetWindowRect(form, &outer);
    EXPECT_EQ(outer.left, 718);
    EXPECT_EQ(outer.top, 1);

    // The fields in creation order: code, name, barcode.
    std::vector<HWND> edits = testsupport::FindDescendants(form, "Edit");
    ASSERT_EQ(edits.size(), 3u);
    // Stored as {77, 5, 121, 20}, {77, 29, 204, 20} and {77, 52, 204, 20}.
    const struct {
        int left, top, width;
    } expected[] = {{95, 6, 149}, {95, 36, 251}, {95, 64, 251}};
    // The fields take the height of their skin objects, in the skin's pixels.
    const int kSkinFieldHeight = 22;
    for (size_t i = 0; i < 3; ++i) {
        RECT r = testsupport::RectIn(edits[i], GetParent(edits[i]));
        EXPECT_EQ(r.left, expected[i].left) << i;
        EXPECT_EQ(r.top, expected[i].top) << i;
        EXPECT_EQ(r.right - r.left, expected[i].width) << i;
        EXPECT_EQ(r.bottom - r.top, kSkinFieldHeight) << i << ": the skin's height, unscaled";
    }

    PostMessageA(form, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Wait(10000));
    EXPECT_EQ(program.ExitCode(), 0u);
}

} // namespace
