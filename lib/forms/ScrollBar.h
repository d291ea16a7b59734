// TbsSkinScrollBar: a scroll bar of our own window class, drawn from its
// skin object's pictures (track, thumb, arrows), or plain without it. Its
// arrows step by SmallChange, its track by a page (LargeChange without one),
// its thumb follows the mouse; each move runs OnChange. It never takes the
// focus.
#pragma once

#include <string>

#include "lib/forms/Control.h"
#include "lib/forms/SkinLook.h"
#include "lib/skin/ScrollGeometry.h"

namespace forms {

class TbsSkinScrollBar : public TWinControl, public TSkinLook {
public:
    explicit TbsSkinScrollBar(TComponent* owner);
    const char* ClassName() const override { return "TbsSkinScrollBar"; }

    enum class TScrollBarKind { sbHorizontal, sbVertical };
    TScrollBarKind Kind = TScrollBarKind::sbHorizontal;
    int Min = 0, Max = 100, Position = 0, PageSize = 0, SmallChange = 1, LargeChange = 1;
    bool CanFocused = false;
    std::string BothSkinDataName = "bothhscrollbar";
    TNotifyEvent OnChange;

    // Range, page and position at once, as a scrolled control has them; runs
    // no OnChange.
    void SetParams(int min, int max, int page, int position);
    // Drawn from BothSkinDataName, its last `cornerLength` pixels a corner
    // under the other bar; or back to SkinDataName.
    void SetBoth(bool both, int cornerLength);
    bool Both() const { return both_; }
    // The parts' places along the bar, for the current range.
    skin::ScrollLayout Layout() const;

protected:
    HWND CreateWindowHandle(HWND parentWindow) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PaintWindow(HDC dc) override;

private:
    bool Vertical() const { return Kind == TScrollBarKind::sbVertical; }
    const skin::SkinObject* LookObject() const;
    skin::ScrollRange Range() const { return skin::ScrollRange{Min, Max, PageSize, Position}; }
    int Length() const; // along the bar, without the corner
    int Along(LPARAM point) const;
    int ArrowLength() const;
    RECT PartRect(int start, int end) const;
    void PaintPart(HDC dc, const RECT& r, skin::ScrollPart part) const;
    void MoveTo(int position);
    void Step(skin::ScrollPart part);
    void Redraw();

    bool both_ = false;
    int cornerLength_ = 0;
    skin::ScrollPart pressed_ = skin::ScrollPart::None;
    skin::ScrollPart hover_ = skin::ScrollPart::None;
    int dragOffset_ = 0;
};

} // namespace forms
