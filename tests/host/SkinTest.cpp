// The skin model: the archive, the index's objects by exact name, the typed
// fields and what a damaged skin raises.
#include "lib/skin/Skin.h"

#include <gtest/gtest.h>

namespace {

// The header line gives the length in bytes and the data follows with nothing after it. The length
// alone marks the end, so the data may hold line ends and zero bytes.
std::string Entry(const std::string& name, const std::string& data) {
    return "file " + name + " " + std::to_string(data.size()) + "\n" + data;
}

// Both kinds of line end are mixed on purpose, and the two sections differ only in the case of one
// letter, which makes them separate objects.
const std::string kIndex = "; comment\r\n"
                           "[edit]\r\n"
                           "picture=edit.bmp\r\n"
                           "margins=3,2,3,-1\r\n"
                           "focusedmargins=1,1,1,1\r\n"
                           "height=22\r\n"
                           "fontname=Arial\n"
                           "fontheight=-15\n"
                           "fontstyle=bold\n"
                           "textcolor=#1E2aFF\n"
                           "place=32,4\n"
                           "\n"
                           "[Edit]\n"
                           "bad number=2x\n"
                           "bad colour=#12345\n"
                           "bad sides=1,2,3\n"
                           "empty part=1,,2,3\n"
                           "spaced =1\n";

} // namespace

TEST(Skin, ServesObjectsByExactNameAndArchiveFiles) {
    // The zero bytes and the line feed show that a picture is cut out by length. The zeros need
    // the counted constructor, since a plain literal would end at the first one.
    const std::string bmp = std::string("BM") + std::string(3, '\0') + "\n\x01";
    skin::Skin s = skin::Skin::FromArchive("DRAVELIN-SKIN 1\n" + Entry("skin.ini", kIndex) +
                                           Entry("edit.bmp", bmp));
    const skin::SkinObject* edit = s.Find("edit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Name(), "edit");
    ASSERT_NE(s.Find("Edit"), nullptr);
    EXPECT_NE(s.Find("Edit"), edit);
    EXPECT_EQ(s.Find("EDIT"), nullptr);
    EXPECT_EQ(s.Find("treeview"), nullptr);
    // The picture field holds the file's name in the archive, and the lookup is as exact about
    // case as the one for objects.
    ASSERT_NE(s.File(edit->Text("picture")), nullptr);
    EXPECT_EQ(*s.File("edit.bmp"), bmp);
    EXPECT_EQ(s.File("Edit.bmp"), nullptr);
}

TEST(Skin, TypedFieldsAndTheirAbsence) {
    skin::Skin s = skin::Skin::FromIndex(kIndex);
    const skin::SkinObject& edit = *s.Find("edit");
    EXPECT_EQ(edit.Number("height"), 22);
    EXPECT_EQ(edit.Number("fontheight"), -15);
    // There is no margins field for the picture alone, so the object's general margins apply; the
    // focused state has its own and uses them.
    EXPECT_EQ(edit.MarginsOf("picture"), (skin::Sides{3, 2, 3, -1}));
    EXPECT_EQ(edit.MarginsOf("focused"), (skin::Sides{1, 1, 1, 1}));
    EXPECT_EQ(edit.MarginsOf("hover"), (skin::Sides{3, 2, 3, -1})) << "the object's margins";
    // With no margins field at all the result is four zeros.
    EXPECT_EQ(s.Find("Edit")->MarginsOf("picture"), skin::Sides{});
    EXPECT_EQ(edit.ColourOf("textcolor"), (skin::Colour{0x1E, 0x2A, 0xFF}));
    EXPECT_EQ(edit.Pair("place"), std::make_pair(32, 4));
    skin::FontSpec font = edit.Font();
    EXPECT_EQ(font.name, "Arial");
    EXPECT_EQ(font.height, -15);
    EXPECT_TRUE(font.bold);
    // The textcolor field does not become the font's colour, which stays unset here.
    EXPECT_FALSE(font.colour.has_value());
    EXPECT_EQ(edit.Value("missing"), nullptr);
    EXPECT_EQ(edit.Text("missing"), "");

    // Values that do not parse as the kind asked for are absent; spaces
    // belong to the key.
    const skin::SkinObject& other = *s.Find("Edit");
    // A number must use up the whole value: 2x is absent, not 2. In the same way a colour needs
    // six digits and sides need four filled parts.
    EXPECT_FALSE(other.Number("bad number"));
    EXPECT_FALSE(other.ColourOf("bad colour"));
    EXPECT_FALSE(other.SidesOf("bad sides"));
    EXPECT_FALSE(other.SidesOf("empty part"));
    // The key was written with a blank before the equals sign, so it is found only with that
    // blank.
    EXPECT_FALSE(other.Number("spaced"));
    EXPECT_EQ(other.Number("spaced "), 1);
    EXPECT_EQ(other.Font().name, "");
}

TEST(Skin, DamagedSkinsRaiseSkinError) {
    // The shortest archive that loads, used to derive the cut one: a byte less leaves the data
    // shorter than its header says.
    const std::string good = "DRAVELIN-SKIN 1\n" + Entry("skin.ini", "[a]\nb=c\n");
    for (const std::string& bad : {
             std::string(),
             std::string("DRAVELIN-SKIN 2\n"),
             good.substr(0, good.size() - 1),                    // cut short
             std::string("DRAVELIN-SKIN 1\nfile skin.ini\n"),    // no length
             std::string("DRAVELIN-SKIN 1\nfile skin.ini -1\n"), // bad length
             std::string("DRAVELIN-SKIN 1\nfile skin.ini 99999999999\n"),
             std::string("DRAVELIN-SKIN 1\n") + Entry("other.ini", "[a]\n"), // no index
             std::string("DRAVELIN-SKIN 1\n") + Entry("skin.ini", "b=c\n"),  // field outside
             std::string("DRAVELIN-SKIN 1\n") + Entry("skin.ini", "[a\n"),
             std::string("DRAVELIN-SKIN 1\n") + Entry("skin.ini", "[a]\nno equals\n"),
         }) {
        EXPECT_THROW(skin::Skin::FromArchive(bad), skin::SkinError) << bad;
    }
    // Shows that the base archive is accepted, so the cut copy above fails because of the cut and
    // nothing else.
    EXPECT_NO_THROW(skin::Skin::FromArchive(good));
}
