// The setter tables of this library's own classes, as the window description
// names them.
#include "lib/forms/FormsClasses.h"

#include "lib/forms/CompressedStoredSkin.h"
#include "lib/forms/Edit.h"
#include "lib/forms/Form.h"
#include "lib/forms/FormLoader.h"
#include "lib/forms/Label.h"
#include "lib/forms/Panel.h"
#include "lib/forms/ScrollBar.h"
#include "lib/forms/SkinData.h"
#include "lib/forms/SkinForm.h"
#include "lib/forms/TreeView.h"

namespace forms {

using description::Value;

namespace {

template <class T> void AddSkinName(ClassBuilder<T>& b) {
    b.Set("SkinDataName", [](T& c, const Value& v, TReader& r) { c.SkinDataName = r.Text(v); });
    b.Set("SkinData", [](T& c, const Value& v, TReader& r) {
        // The lambda holds the control by reference and may run only after the whole tree has been
        // read. That works because the component is created on the heap and stays at its address
        // while the form is loading.
        r.Reference<TbsSkinData>(v, [&c](TbsSkinData* d) { c.SkinData = d; });
    });
}

// The loader looks up this table under the fixed name TForm, whatever the form's own class is
// called, so these setters serve every form it reads. A property missing here makes the load fail,
// even if TForm has a field of that name.
void RegisterForm() {
    // The form itself is made by its program; the loader only sets it up.
    ClassBuilder<TForm> b("TForm");
    // Goes first, so that a later Set with the same property name would replace the shared setter.
    AddControlSetters(b);
    b.Set("Caption", [](TForm& f, const Value& v, TReader& r) { f.Caption = r.Text(v); });
    b.Set("ClientWidth",
          [](TForm& f, const Value& v, TReader& r) { f.ClientWidth = r.Integer(v); });
    b.Set("ClientHeight",
          [](TForm& f, const Value& v, TReader& r) { f.ClientHeight = r.Integer(v); });
    b.Set("FormStyle", [](TForm& f, const Value& v, TReader& r) {
        // The list must keep the order of TFormStyle, because the index is cast straight to it:
        // fsNormal gives 0 and fsStayOnTop gives 1.
        f.FormStyle = static_cast<TFormStyle>(r.Enum(v, {"fsNormal", "fsStayOnTop"}));
    });
    b.Set("AlphaBlend", [](TForm& f, const Value& v, TReader& r) { f.AlphaBlend = r.Boolean(v); });
    b.Set("AlphaBlendValue",
          [](TForm& f, const Value& v, TReader& r) { f.AlphaBlendValue = r.Integer(v); });
    b.Set("BorderStyle", [](TForm& f, const Value& v, TReader& r) {
        // Called for its check alone, and the index is dropped. The form keeps the name itself, so
        // bsDialog is stored as the text bsDialog, while a name outside the list raises before
        // anything is stored.
        r.Enum(v,
               {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
        f.BorderStyle = r.Identifier(v);
    });
    // The names are kept as read; no list is checked here, unlike the border style above.
    b.Set("BorderIcons", [](TForm& f, const Value& v, TReader& r) { f.BorderIcons = r.Set(v); });
    b.Set("AutoScroll", [](TForm& f, const Value& v, TReader& r) { f.AutoScroll = r.Boolean(v); });
    b.Set("KeyPreview", [](TForm& f, const Value& v, TReader& r) { f.KeyPreview = r.Boolean(v); });
    b.Set("Position", [](TForm& f, const Value& v, TReader& r) {
        // With a single name in the list, any other position stops the load with an error instead
        // of being silently ignored.
        r.Enum(v, {"poDesigned"});
        f.Position = r.Identifier(v);
    });
    b.Set("PixelsPerInch",
          [](TForm& f, const Value& v, TReader& r) { f.PixelsPerInch = r.Integer(v); });
    b.Set("TextHeight", [](TForm& f, const Value& v, TReader& r) { f.TextHeight = r.Integer(v); });
    b.Set("WindowState", [](TForm& f, const Value& v, TReader& r) {
        // The same cast by index as for the form style: wsMaximized is third in the list and gives
        // 2.
        f.WindowState =
            static_cast<TWindowState>(r.Enum(v, {"wsNormal", "wsMinimized", "wsMaximized"}));
    });
    // The method name is resolved while the property is read, so the form must already be able to
    // return that handler when loading starts.
    b.Set("OnShow", [](TForm& f, const Value& v, TReader& r) { f.OnShow = r.NotifyHandler(v); });
    // Moves the finished table out of the builder, so every Set has to come before it.
    b.Register();
}

// Each class has a block of its own, which ends one builder before the next takes the same
// variable name. The shared setters go in first, then those of the class.
void RegisterControls() {
    {
        ClassBuilder<TbsSkinPanel> b("TbsSkinPanel");
        AddControlSetters(b);
        AddSkinName(b);
        b.Set("BorderStyle", [](TbsSkinPanel& p, const Value& v, TReader& r) {
            // Validates the name only; the panel stores the text, not an index.
            r.Enum(v, {"bvNone", "bvLowered", "bvRaised"});
            p.BorderStyle = r.Identifier(v);
        });
        // The caption, check box and roll-up features stay off in the plain look.
        for (const char* off : {"CaptionMode", "CheckedMode", "RollUpMode"})
            b.Set(off, [off](TbsSkinPanel&, const Value& v, TReader& r) {
                // False is accepted and changes nothing, so descriptions that spell out the
                // default still load. True raises an error that names the property. The captured
                // pointer refers to a string literal, so it stays valid for as long as the setter
                // does.
                if (r.Boolean(v))
                    r.Fail(std::string(off) + " is not available");
            });
        b.Register();
    }
    {
        ClassBuilder<TbsSkinStdLabel> b("TbsSkinStdLabel");
        AddControlSetters(b);
        AddSkinName(b);
        // Adds a second family of font properties beside the Font ones from the control setters.
        // The prefix keeps them apart: DefaultFont.Height and Font.Height are separate entries
        // that write to separate fields.
        AddFontSetters<TbsSkinStdLabel>(b, "DefaultFont", &TbsSkinStdLabel::DefaultFont);
        b.Set("Caption",
              [](TbsSkinStdLabel& l, const Value& v, TReader& r) { l.Caption = r.Text(v); });
        b.Set("Transparent",
              [](TbsSkinStdLabel& l, const Value& v, TReader& r) { l.Transparent = r.Boolean(v); });
        b.Set("UseSkinFont",
              [](TbsSkinStdLabel& l, const Value& v, TReader& r) { l.UseSkinFont = r.Boolean(v); });
        b.Register();
    }
    {
        ClassBuilder<TbsSkinEdit> b("TbsSkinEdit");
        AddControlSetters(b);
        AddSkinName(b);
        AddFontSetters<TbsSkinEdit>(b, "DefaultFont", &TbsSkinEdit::DefaultFont);
        b.Set("Text", [](TbsSkinEdit& e, const Value& v, TReader& r) { e.SetText(r.Text(v)); });
        b.Set("ButtonMode",
              [](TbsSkinEdit& e, const Value& v, TReader& r) { e.ButtonMode = r.Boolean(v); });
        b.Set("ReadOnly",
              [](TbsSkinEdit& e, const Value& v, TReader& r) { e.ReadOnly = r.Boolean(v); });
        b.Set("MaxLength",
              [](TbsSkinEdit& e, const Value& v, TReader& r) { e.MaxLength = r.Integer(v); });
        b.Set("AutoSelect",
              [](TbsSkinEdit& e, const Value& v, TReader& r) { e.AutoSelect = r.Boolean(v); });
        b.Set("UseSkinFont",
              [](TbsSkinEdit& e, const Value& v, TReader& r) { e.UseSkinFont = r.Boolean(v); });
        b.Set("DefaultHeight",
              [](TbsSkinEdit& e, const Value& v, TReader& r) { e.DefaultHeight = r.Integer(v); });
        b.Set("OnChange",
              [](TbsSkinEdit& e, const Value& v, TReader& r) { e.OnChange = r.NotifyHandler(v); });
        b.Set("OnButtonClick", [](TbsSkinEdit& e, const Value& v, TReader& r) {
            e.OnButtonClick = r.NotifyHandler(v);
        });
        // Key events have their own handler type and their own lookup in the form, so a name known
        // just as a notify handler is not found here.
        b.Set("OnKeyDown",
              [](TbsSkinEdit& e, const Value& v, TReader& r) { e.OnKeyDown = r.KeyHandler(v); });
        b.Register();
    }
    {
        ClassBuilder<TbsSkinTreeView> b("TbsSkinTreeView");
        AddControlSetters(b);
        AddSkinName(b);
        AddFontSetters<TbsSkinTreeView>(b, "DefaultFont", &TbsSkinTreeView::DefaultFont);
        b.Set("Indent",
              [](TbsSkinTreeView& t, const Value& v, TReader& r) { t.Indent = r.Integer(v); });
        b.Set("UseSkinFont",
              [](TbsSkinTreeView& t, const Value& v, TReader& r) { t.UseSkinFont = r.Boolean(v); });
        b.Set("DefaultColor",
              [](TbsSkinTreeView& t, const Value& v, TReader& r) { t.DefaultColor = r.Color(v); });
        // The tree may stand before its scroll bars in the description; the assignment then waits
        // until everything has been read. Naming a component of another class, such as a panel,
        // raises an error when the reference is resolved.
        b.Set("HScrollBar", [](TbsSkinTreeView& t, const Value& v, TReader& r) {
            r.Reference<TbsSkinScrollBar>(v, [&t](TbsSkinScrollBar* s) { t.HScrollBar = s; });
        });
        b.Set("VScrollBar", [](TbsSkinTreeView& t, const Value& v, TReader& r) {
            r.Reference<TbsSkinScrollBar>(v, [&t](TbsSkinScrollBar* s) { t.VScrollBar = s; });
        });
        b.Register();
    }
    {
        ClassBuilder<TbsSkinScrollBar> b("TbsSkinScrollBar");
        AddControlSetters(b);
        AddSkinName(b);
        b.Set("Kind", [](TbsSkinScrollBar& s, const Value& v, TReader& r) {
            // The index is cast, so the names must follow the enumeration's order: sbHorizontal is
            // 0 and sbVertical is 1.
            s.Kind = static_cast<TbsSkinScrollBar::TScrollBarKind>(
                r.Enum(v, {"sbHorizontal", "sbVertical"}));
        });
        // Range and position are handed over in the order the description lists them, and nothing
        // here compares them with one another.
        b.Set("Min", [](TbsSkinScrollBar& s, const Value& v, TReader& r) { s.Min = r.Integer(v); });
        b.Set("Max", [](TbsSkinScrollBar& s, const Value& v, TReader& r) { s.Max = r.Integer(v); });
        b.Set("Position",
              [](TbsSkinScrollBar& s, const Value& v, TReader& r) { s.Position = r.Integer(v); });
        b.Set("PageSize",
              [](TbsSkinScrollBar& s, const Value& v, TReader& r) { s.PageSize = r.Integer(v); });
        b.Set("SmallChange", [](TbsSkinScrollBar& s, const Value& v, TReader& r) {
            s.SmallChange = r.Integer(v);
        });
        b.Set("LargeChange", [](TbsSkinScrollBar& s, const Value& v, TReader& r) {
            s.LargeChange = r.Integer(v);
        });
        b.Set("CanFocused",
              [](TbsSkinScrollBar& s, const Value& v, TReader& r) { s.CanFocused = r.Boolean(v); });
        // The description supplies just the flag; the second argument is always 0 from here.
        b.Set("Both",
              [](TbsSkinScrollBar& s, const Value& v, TReader& r) { s.SetBoth(r.Boolean(v), 0); });
        b.Set("BothSkinDataName", [](TbsSkinScrollBar& s, const Value& v, TReader& r) {
            s.BothSkinDataName = r.Text(v);
        });
        b.Register();
    }
}

// These classes get no control setters, so a property such as Left or Width on one of them is
// reported as nonexistent.
void RegisterSkinComponents() {
    {
        ClassBuilder<TbsCompressedStoredSkin> b("TbsCompressedStoredSkin");
        b.Set("FileName", [](TbsCompressedStoredSkin& s, const Value& v, TReader& r) {
            s.FileName = r.Text(v);
        });
        b.Set("CompressedData", [](TbsCompressedStoredSkin& s, const Value& v, TReader& r) {
            // Requires a binary value and stores its bytes as they are; nothing is unpacked at
            // this point.
            s.CompressedData = r.Bytes(v);
        });
        b.Register();
    }
    {
        ClassBuilder<TbsSkinData> b("TbsSkinData");
        b.Set("EnableSkinEffects", [](TbsSkinData& d, const Value& v, TReader& r) {
            d.EnableSkinEffects = r.Boolean(v);
        });
        b.Set("CompressedStoredSkin", [](TbsSkinData& d, const Value& v, TReader& r) {
            // Goes through a method instead of a plain assignment. If the stored skin comes later
            // in the description, the call is made after the whole tree is read, but still before
            // the first Loaded.
            r.Reference<TbsCompressedStoredSkin>(
                v, [&d](TbsCompressedStoredSkin* s) { d.SetCompressedStoredSkin(s); });
        });
        b.Register();
    }
    using F = TbsSkinForm;
    ClassBuilder<F> b("TbsSkinForm");
    b.Set("SkinData", [](F& f, const Value& v, TReader& r) {
        r.Reference<TbsSkinData>(v, [&f](TbsSkinData* d) { f.SkinData = d; });
    });
    // Independent of SkinData above: both may name the same component or two different ones.
    b.Set("MenusSkinData", [](F& f, const Value& v, TReader& r) {
        r.Reference<TbsSkinData>(v, [&f](TbsSkinData* d) { f.MenusSkinData = d; });
    });
    b.Set("BorderIcons", [](F& f, const Value& v, TReader& r) { f.BorderIcons = r.Set(v); });
    // Pairs a property name with a pointer to the member it sets, so one lambda can serve every
    // plain switch. A new switch needs just another entry in the list below.
    struct Flag {
        const char* name;
        bool F::*field;
    };
    // The setter copies the member pointer, because the loop variable is gone long before the
    // setter runs. For Magnetic with the value True, the stored pointer leads to the assignment of
    // true to that component's Magnetic.
    for (Flag flag :
         {Flag{"HideCaptionButtons", &F::HideCaptionButtons}, Flag{"Magnetic", &F::Magnetic},
          Flag{"UseDefaultSysMenu", &F::UseDefaultSysMenu}, Flag{"ShowIcon", &F::ShowIcon},
          Flag{"ShowObjectHint", &F::ShowObjectHint}, Flag{"AlphaBlend", &F::AlphaBlend},
          Flag{"AlphaBlendAnimation", &F::AlphaBlendAnimation},
          Flag{"MenusAlphaBlend", &F::MenusAlphaBlend},
          Flag{"MenusAlphaBlendAnimation", &F::MenusAlphaBlendAnimation},
          Flag{"AlwaysShowInTray", &F::AlwaysShowInTray},
          Flag{"AlwaysMinimizeToTray", &F::AlwaysMinimizeToTray},
          Flag{"MaximizeOnFullScreen", &F::MaximizeOnFullScreen},
          Flag{"UseSkinFontInMenu", &F::UseSkinFontInMenu}})
        b.Set(flag.name,
              [field = flag.field](F& f, const Value& v, TReader& r) { f.*field = r.Boolean(v); });
    // The same pairing for whole numbers. ClientWidth and ClientHeight here are fields of this
    // component, set apart from the form's properties of the same names.
    struct Number {
        const char* name;
        int F::*field;
    };
    for (Number n : {Number{"MagneticSize", &F::MagneticSize}, Number{"MinWidth", &F::MinWidth},
                     Number{"MinHeight", &F::MinHeight}, Number{"MaxWidth", &F::MaxWidth},
                     Number{"MaxHeight", &F::MaxHeight}, Number{"ClientWidth", &F::ClientWidth},
                     Number{"ClientHeight", &F::ClientHeight},
                     Number{"DefMenuItemHeight", &F::DefMenuItemHeight},
                     Number{"MaxMenuItemsInWindow", &F::MaxMenuItemsInWindow}})
        b.Set(n.name,
              [field = n.field](F& f, const Value& v, TReader& r) { f.*field = r.Integer(v); });
    // Each call adds Name, Height, Color, Charset and Style under its prefix, for example
    // DefCaptionFont.Style. An empty style set clears bold, and fsBold is the one style accepted.
    AddFontSetters<F>(b, "DefCaptionFont", &F::DefCaptionFont);
    AddFontSetters<F>(b, "DefInActiveCaptionFont", &F::DefInActiveCaptionFont);
    AddFontSetters<F>(b, "DefMenuItemFont", &F::DefMenuItemFont);
    b.Register();
}

} // namespace

void RegisterFormsClasses() {
    static bool done = false;
    if (done)
        return;
    // Set before registering, because each Register call leads to RegisterComponentClass, which
    // calls this function again. With the flag still false, that would recurse without end.
    done = true;
    // The order of these three does not matter: they add entries under different class names and
    // look none of them up.
    RegisterForm();
    RegisterControls();
    RegisterSkinComponents();
}

} // namespace forms
