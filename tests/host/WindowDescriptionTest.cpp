// The window description reader, and the program's own description as built.
#include "lib/forms/WindowDescription.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "lib/forms/Exceptions.h"
#include "lib/forms/Inflate.h"
#include "lib/skin/Skin.h"
#include "res/DescriptionPath.h"

namespace d = forms::description;

namespace {

// Searches the object's own properties and not those of its children. The result points into
// o.properties, so it holds no longer than the object does; nullptr means that no property has
// exactly this name.
const d::Property* Find(const d::Object& o, const std::string& name) {
    for (const d::Property& p : o.properties)
        if (p.name == name)
            return &p;
    return nullptr;
}

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Walks depth first and puts a parent before its children, which is the order the creation test
// compares. The object passed in is not added itself. The pointers go into the tree, so the tree
// must outlive the list.
void Flatten(const d::Object& o, std::vector<const d::Object*>& out) {
    for (const d::Object& c : o.children) {
        out.push_back(&c);
        Flatten(c, out);
    }
}

} // namespace

TEST(WindowDescription, ReadsEveryKindOfValueAndNesting) {
    d::Object top = d::Parse(R"(object Main: TMain   # comment
  Left = -718
  Caption = "a\"b\\c\u6B77"
  Font.Name = "Arial"
  Icons = [biOne, biTwo]
  Empty = []
  Lines = ("x" "y")
  Data = {00FF
          7a}
  OnShow = FormShow
  object Child: TChild
    object Grand: TGrand
    end
  end
  object Second: TChild
  end
end
)");
    EXPECT_EQ(top.name, "Main");
    EXPECT_EQ(top.className, "TMain");
    EXPECT_EQ(Find(top, "Left")->value.integer, -718);
    EXPECT_EQ(Find(top, "Caption")->value.text, u"a\"b\\c\u6B77");
    EXPECT_EQ(Find(top, "Font.Name")->value.kind, d::Value::Kind::String);
    EXPECT_EQ(Find(top, "Icons")->value.set, (std::vector<std::string>{"biOne", "biTwo"}));
    EXPECT_TRUE(Find(top, "Empty")->value.set.empty());
    EXPECT_EQ(Find(top, "Lines")->value.texts, (std::vector<std::u16string>{u"x", u"y"}));
    // The digits 00FF and 7a stand on two lines and in both cases of letter, yet must join to
    // three bytes. The length is given because the first byte is zero and would otherwise end the
    // string at once.
    EXPECT_EQ(Find(top, "Data")->value.bytes, std::string("\x00\xFF\x7A", 3));
    EXPECT_EQ(Find(top, "OnShow")->value.identifier, "FormShow");
    EXPECT_EQ(Find(top, "Data")->line, 8);
    ASSERT_EQ(top.children.size(), 2u);
    EXPECT_EQ(top.children[0].children.at(0).name, "Grand");
    EXPECT_EQ(top.children[1].line, 15);
}

TEST(WindowDescription, FaultsNameTheirLine) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"object A: T\n  X = 1\n", "line 3: \"end\" of A missing"},
        {"object A: T\n  X = \"open\nend\n", "line 2: text not closed"},
        {"object A: T\n  X = \"\xE6\xAD\xB7\"\nend\n", "line 2: non-ASCII byte"},
        {"object A: T\n  X = \"\\u12\"\nend\n", "line 2: \\u needs four hex digits"},
        {"object A: T\n  X = {ABC}\nend\n", "line 2: odd number of hex digits"},
        {"object A: T\n  X = {AG}\nend\n", "line 2: hex digit expected"},
        {"object A: T\n  X = 2147483648\nend\n", "line 2: integer out of range"},
        {"object A: T\n  X = 1\n  X = 2\nend\n", "line 3: X set twice"},
        {"object A: T\n  X 1\nend\n", "line 2: '=' expected"},
        {"object A: T\nend\nend\n", "line 3: text after the last"},
        {"object A T\nend\n", "line 1: ':' expected"},
        {"", "line 1: name expected"},
    };
    for (const auto& c : cases) {
        try {
            d::Parse(c.text);
            // Reached when Parse returns normally. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const forms::EReadError& e) {
            // Looks for a part of the message, so a case can fix the line and the start of the
            // wording and leave the rest open, as "text after the last" does.
            EXPECT_NE(e.Message().find(c.expected), std::string::npos) << e.Message();
        }
    }
}

TEST(WindowDescription, ProgramDescriptionHoldsTheWindowInCreationOrder) {
    d::Object top = d::Parse(ReadFile(DRAVELIN_DESCRIPTION_FILE));
    EXPECT_EQ(top.className, "TFormDravelin");
    EXPECT_EQ(Find(top, "Caption")->value.text, u"\u6B77\u53F2\u552E\u50F9");
    EXPECT_EQ(Find(top, "Left")->value.integer, 718);
    EXPECT_EQ(Find(top, "ClientWidth")->value.integer, 296);
    EXPECT_EQ(Find(top, "ClientHeight")->value.integer, 414);
    EXPECT_TRUE(Find(top, "BorderIcons")->value.set.empty());

    // The pointers refer into top, which has to stay in place until the last check of this test.
    std::vector<const d::Object*> all;
    Flatten(top, all);
    std::vector<std::string> names;
    for (const d::Object* o : all)
        names.push_back(o->name);
    // Nested objects appear right after their parent, so moving an object in the description
    // changes this list even if its name stays. The caption checks below use the same positions:
    // all[0] is bsSkinPanel1, so all[1] to all[3] are the three labels.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "bsSkinPanel1",     "bsSkinStdLabel1",  "bsSkinStdLabel2",
                         "bsSkinStdLabel3",  "bsSkinEdit1",      "bsSkinEdit2",
                         "bsSkinEdit3",      "bsSkinPanel2",     "bsSkinTreeView1",
                         "bsSkinScrollBar1", "bsSkinScrollBar2", "bsSkinPanel3",
                         "bsSkinForm1",      "bsSkinData1",      "bsCompressedStoredSkin1",
                         "DdeClientConv1",   "DdeClientItem1",   "DCOMConnection1",
                         "ClientDataSet1",   "ClientDataSet2"}));
    EXPECT_EQ(Find(*all[1], "Caption")->value.text, u"\u5BA2\u6236\u4EE3\u865F");
    EXPECT_EQ(Find(*all[2], "Caption")->value.text, u"\u5BA2\u6236\u540D\u7A31");
    EXPECT_EQ(Find(*all[3], "Caption")->value.text, u"\u6B77\u53F2\u54C1\u865F");
}

// The product skin as the program unpacks it: every object the window asks
// for, each picture field naming a BMP file of the archive.
TEST(WindowDescription, StoredSkinHoldsEveryObjectTheWindowDrawsWith) {
    d::Object top = d::Parse(ReadFile(DRAVELIN_DESCRIPTION_FILE));
    const d::Object* stored = nullptr;
    // Looks at the direct children of the window, by class and not by object name.
    for (const d::Object& o : top.children)
        if (o.className == "TbsCompressedStoredSkin")
            stored = &o;
    // Fatal, because the next statement dereferences the pointer.
    ASSERT_NE(stored, nullptr);
    // The property's bytes are compressed: they are inflated first, and the result is the archive
    // the skin is read from.
    skin::Skin s =
        skin::Skin::FromArchive(forms::Inflate(Find(*stored, "CompressedData")->value.bytes));
    const struct {
        const char* object;
        std::vector<const char*> pictures;
    } kObjects[] = {
        {"frame", {"picture", "inactive", "mask"}},
        {"caption", {}},
        {"closebutton", {"normal", "hover", "pressed", "inactive"}},
        {"minimizebutton", {"normal", "hover", "pressed", "inactive"}},
        {"maximizebutton", {"normal", "hover", "pressed", "inactive"}},
        {"restorebutton", {"normal", "hover", "pressed", "inactive"}},
        {"rollupbutton", {"normal", "hover", "pressed", "inactive"}},
        {"rolldownbutton", {"normal", "hover", "pressed", "inactive"}},
        {"sysmenubutton", {"normal", "hover", "pressed", "inactive"}},
        {"traybutton", {"normal", "hover", "pressed", "inactive"}},
        {"menu", {"selected"}},
        {"panel", {"picture"}},
        {"stdlabel", {}},
        {"edit", {"picture", "focused"}},
        {"buttonedit", {"picture", "focused", "buttonnormal", "buttonhover", "buttonpressed"}},
        {"treeview", {}},
        {"hscrollbar",
         {"track", "thumb", "thumbhover", "thumbpressed", "up", "uphover", "uppressed", "down",
          "downhover", "downpressed"}},
        {"bothhscrollbar", {"track", "thumb", "up", "down", "corner"}},
        {"vscrollbar",
         {"track", "thumb", "thumbhover", "thumbpressed", "up", "uphover", "uppressed", "down",
          "downhover", "downpressed"}},
    };
    // An object with an empty picture list is checked for its presence alone.
    for (const auto& expected : kObjects) {
        const skin::SkinObject* object = s.Find(expected.object);
        ASSERT_NE(object, nullptr) << expected.object;
        for (const char* key : expected.pictures) {
            // Two lookups: the field's text is a file name, and that name must then be found among
            // the archive's files. A missing field or a missing file both end here, with the
            // object and key in the message.
            const std::string* file = s.File(object->Text(key));
            ASSERT_NE(file, nullptr) << expected.object << "." << key;
            // A BMP file begins with the two letters BM; the picture itself is not decoded.
            EXPECT_EQ(file->substr(0, 2), "BM") << expected.object << "." << key;
        }
    }
    // The panel has no caption area, and lookups go by exact name.
    EXPECT_EQ(s.Find("panel")->Value("caption"), nullptr);
    EXPECT_EQ(s.Find("Panel"), nullptr);
}
