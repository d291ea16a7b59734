// Writer tests: a small packet (NAME and ID, one row) byte for byte, the metadata the
// writer chooses, round trips through the reader for every kind, and values
// the format cannot hold.
#include "lib/remote/DataPacket.h"

#include <gtest/gtest.h>

using namespace remote;

namespace {

// An error made the same way in writer and reader goes unseen in a round trip; the byte-for-byte
// test below is what pins the layout.
DataPacket RoundTrip(const std::vector<Column>& columns, const std::vector<Row>& rows,
                     const WriteOptions& options = {}) {
    const std::vector<uint8_t> bytes = WriteDataPacket(columns, rows, options);
    return ReadDataPacket(bytes.data(), bytes.size());
}

// These are the same 72 bytes as the reader's worked example, so both sides are tied to one
// layout, and a change of format has to change both tables.
TEST(DataPacketWriter, WritesASmallPacketByteForByte) {
    const std::vector<uint8_t> expected = {
        0x96, 0x19, 0xE0, 0xBD, 0x01, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01,
        0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x3E, 0x00, 0x04, 0x4E, 0x41, 0x4D, 0x45, 0x01,
        0x00, 0x49, 0x00, 0x00, 0x00, 0x01, 0x00, 0x05, 0x57, 0x49, 0x44, 0x54, 0x48, 0x02, 0x00,
        0x02, 0x00, 0x14, 0x00, 0x02, 0x49, 0x44, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x03, 0x41, 0x6E, 0x6E, 0x07, 0x00, 0x00, 0x00};
    EXPECT_EQ(WriteDataPacket(
                  {MakeColumn("NAME", FieldKind::Text, 20), MakeColumn("ID", FieldKind::Int32)},
                  {{std::string("Ann"), int64_t{7}}}),
              expected);
}

TEST(DataPacketWriter, EveryKindRoundTripsWithItsValuesAndNulls) {
    const std::vector<Column> columns = {
        MakeColumn("FX", FieldKind::FixedText, 6), MakeColumn("TX", FieldKind::Text, 10),
        MakeColumn("WT", FieldKind::WideText, 10), MakeColumn("MO", FieldKind::Memo),
        MakeColumn("WM", FieldKind::WideMemo),     MakeColumn("I1", FieldKind::Int8),
        MakeColumn("I2", FieldKind::Int16),        MakeColumn("I4", FieldKind::Int32),
        MakeColumn("I8", FieldKind::Int64),        MakeColumn("U1", FieldKind::UInt8),
        MakeColumn("U2", FieldKind::UInt16),       MakeColumn("U4", FieldKind::UInt32),
        MakeColumn("AI", FieldKind::AutoInc),      MakeColumn("BO", FieldKind::Boolean),
        MakeColumn("FL", FieldKind::Float),        MakeColumn("CU", FieldKind::Currency),
        MakeColumn("BC", FieldKind::Bcd, 18, 4),   MakeColumn("WB", FieldKind::WideBcd, 30, 10),
        MakeColumn("DA", FieldKind::Date),         MakeColumn("TI", FieldKind::Time),
        MakeColumn("DT", FieldKind::DateTime),     MakeColumn("BY", FieldKind::Bytes, 3),
        MakeColumn("BL", FieldKind::Blob),
    };
    // Values are in column order, so a new column needs its value at the same place. Many sit at
    // the end of a range: -128, 4294967295, or 86399999, the last millisecond of a day. The Bcd
    // value uses all 18 digits and 4 places of its column, and the memo of 1000 bytes is too long
    // for a one-byte length.
    const Row values = {
        std::string("abc"),
        std::string("hello"),
        std::u16string(u"\u5BA2\u6236"),
        std::string(1000, 'm'),
        std::u16string(u"\u5099\u8A3B"),
        int64_t{-128},
        int64_t{-32768},
        int64_t{INT32_MAX},
        int64_t{INT64_MIN},
        int64_t{255},
        int64_t{65535},
        int64_t{4294967295},
        int64_t{115},
        true,
        -0.5,
        1234.5678,
        BcdFromText("-12345678901234.5678"),
        BcdFromText("0.0000000001"),
        Date{DayNumber(2024, 3, 5)},
        Time{86399999},
        MakeDateTime(1899, 12, 30, 23, 59, 59, 999),
        std::string("\x00\xFF\x7F", 3),
        std::string("\x00\x01", 2),
    };
    // The row of nulls stands between two full rows, so a byte written or skipped wrongly for a
    // null would upset the last row.
    const Row nulls(columns.size(), Null{});
    const DataPacket p = RoundTrip(columns, {values, nulls, values});
    ASSERT_EQ(p.Columns.size(), columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(p.Columns[i].Name, columns[i].Name);
        EXPECT_EQ(p.Columns[i].Kind, columns[i].Kind) << columns[i].Name;
    }
    EXPECT_EQ(p.Columns[16].Width, 18);
    EXPECT_EQ(p.Columns[16].Decimals, 4);
    ASSERT_EQ(p.Rows.size(), 3u);
    // Fixed widths come back padded with NULs; everything else as written.
    Row expected = values;
    // Only FX changes: three letters in a width of 6. BY's value already fills its width of 3.
    expected[0] = std::string("abc\0\0\0", 6);
    EXPECT_EQ(p.Rows[0], expected);
    EXPECT_EQ(p.Rows[1], nulls);
    EXPECT_EQ(p.Rows[2], expected);
}

TEST(DataPacketWriter, TextWidthsChooseTheLengthPrefix) {
    // The prefix has to count the widest value in bytes. 255 fits in one byte and 256 does not;
    // 128 wide characters take 2 * 128 = 256 bytes and so need two, where 127 would take 254.
    const DataPacket p = RoundTrip(
        {MakeColumn("A", FieldKind::Text, 255), MakeColumn("B", FieldKind::Text, 256),
         MakeColumn("C", FieldKind::Text), MakeColumn("W", FieldKind::WideText, 128)},
        {{std::string("x"), std::string("y"), std::string(300, 'z'), std::u16string(u"w")}});
    EXPECT_EQ(p.Columns[0].Size, 1);
    EXPECT_EQ(p.Columns[1].Size, 2);
    // No declared width: the longest value sets it.
    EXPECT_EQ(p.Columns[2].Width, 300);
    EXPECT_EQ(p.Columns[2].Size, 2);
    EXPECT_EQ(p.Columns[3].Size, 2); // 256 bytes of UTF-16
    EXPECT_EQ(std::get<std::string>(p.Rows.at(0)[2]), std::string(300, 'z'));
}

TEST(DataPacketWriter, WritingWhatWasReadGivesTheSameBytes) {
    // Declared widths must survive without rows to show them.
    const std::vector<uint8_t> first = WriteDataPacket(
        {MakeColumn("F", FieldKind::FixedText, 7), MakeColumn("B", FieldKind::Bytes, 5),
         MakeColumn("W", FieldKind::WideText, 200), MakeColumn("D", FieldKind::Bcd, 12, 3)},
        {});
    // Columns that were read can go straight back into the writer, so the declared widths must be
    // recoverable from what the reader fills in. For fixed bytes the width comes back as Size.
    const DataPacket p = ReadDataPacket(first.data(), first.size());
    EXPECT_EQ(p.Columns[1].Size, 5);
    EXPECT_EQ(WriteDataPacket(p.Columns, p.Rows), first);
}

TEST(DataPacketWriter, NoResetCallOnRequest) {
    const std::vector<Column> columns = {MakeColumn("ID", FieldKind::Int32)};
    EXPECT_TRUE(RoundTrip(columns, {}, WriteOptions{true}).NoResetCall());
    // The flag is off by default, and then the packet has no dataset property at all rather than
    // one with the value 0.
    const DataPacket plain = RoundTrip(columns, {});
    EXPECT_FALSE(plain.NoResetCall());
    EXPECT_TRUE(plain.Properties.empty());
}

TEST(DataPacketWriter, RefusesWhatTheFormatCannotHold) {
    // Cases with no rows show that columns are checked on their own. 32768 is one above the Int16
    // maximum, a text length has at most two bytes (65535) and a name length one (255). The string
    // "1" is not converted for an Int32, and a Bcd with 3 places needs at least 3 digits.
    const struct {
        const char* what;
        std::vector<Column> columns;
        std::vector<Row> rows;
    } cases[] = {
        {"row too short",
         {MakeColumn("A", FieldKind::Int32), MakeColumn("B", FieldKind::Int32)},
         {{int64_t{1}}}},
        {"wrong alternative", {MakeColumn("A", FieldKind::Int32)}, {{std::string("1")}}},
        {"int16 out of range", {MakeColumn("A", FieldKind::Int16)}, {{int64_t{32768}}}},
        {"negative unsigned", {MakeColumn("A", FieldKind::UInt32)}, {{int64_t{-1}}}},
        {"unknown kind", {MakeColumn("A", FieldKind::Unknown)}, {}},
        {"text over 65535 bytes", {MakeColumn("A", FieldKind::Text)}, {{std::string(70000, 'a')}}},
        {"name over 255 bytes", {MakeColumn(std::string(256, 'n'), FieldKind::Int32)}, {}},
        {"BCD places beyond digits", {MakeColumn("A", FieldKind::Bcd)}, {{Bcd{false, 3, "1"}}}},
    };
    for (const auto& c : cases)
        EXPECT_THROW(WriteDataPacket(c.columns, c.rows), PacketError) << c.what;
}

TEST(DataPacketWriter, BcdFromText) {
    // Leading zeros go, but zeros at the end of the fraction stay because they count as places:
    // -0012.340 gives the digits 12340 with 3 places.
    EXPECT_EQ(BcdFromText("-0012.340"), (Bcd{true, 3, "12340"}));
    EXPECT_EQ(BcdFromText(".5"), (Bcd{false, 1, "5"}));
    EXPECT_EQ(BcdFromText("7."), (Bcd{false, 0, "7"}));
    // Zero has no digits left once its leading zeros are gone.
    EXPECT_EQ(BcdFromText("0"), (Bcd{false, 0, ""}));
    // No exponent, plus sign, space, comma or second point is taken, and at least one digit is
    // needed.
    for (const char* bad : {"", "-", ".", "1.2.3", "1e5", "+1", " 1", "1,5"})
        EXPECT_THROW(BcdFromText(bad), PacketError) << bad;
    EXPECT_THROW(BcdFromText(std::string(65, '9')), PacketError);
}

} // namespace
