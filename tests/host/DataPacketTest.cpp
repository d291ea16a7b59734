// Reader tests on packets written out by hand from the layout (never by the
// writer): one packet per group of field types, nulls, dataset properties,
// and malformed packets that must raise PacketError and nothing else.
#include "lib/remote/DataPacket.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace remote;

namespace {

using Bytes = std::vector<uint8_t>;

// Each inner brace list becomes a Bytes of exactly those values: {0x00, 0x00} is two zero bytes,
// not a count and a fill value.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The 24-byte header; records start right after the metadata.
Bytes Packet(uint16_t fieldCount, int32_t recordCount, const Bytes& metadata,
             const Bytes& records) {
    // The offset goes into the header's last two bytes, so header and metadata together must stay
    // below 65536. The metadata must end with its dataset property count, even a zero one. The
    // worked example has 24 + 38 = 62, or 0x3E.
    const size_t recordsAt = 24 + metadata.size();
    const uint32_t rc = uint32_t(recordCount);
    Bytes header = {0x96,
                    0x19,
                    0xE0,
                    0xBD,
                    0x01,
                    0x00,
                    0x00,
                    0x00,
                    0x18,
                    0x00,
                    0x00,
                    0x00,
                    uint8_t(fieldCount),
                    uint8_t(fieldCount >> 8),
                    uint8_t(rc),
                    uint8_t(rc >> 8),
                    uint8_t(rc >> 16),
                    uint8_t(rc >> 24),
                    0x03,
                    0x00,
                    0x00,
                    0x00,
                    uint8_t(recordsAt),
                    uint8_t(recordsAt >> 8)};
    return Cat({header, metadata, records});
}

// Leaves out the terminating NUL. A SUBTYPE length counts it, so callers add {0x00} themselves:
// "Autoinc" has 7 letters and a stored length of 8.
Bytes Text(const char* s) {
    return Bytes(s, s + std::strlen(s));
}

DataPacket Read(const Bytes& b) {
    return ReadDataPacket(b.data(), b.size());
}

// A whole packet of 72 bytes: the columns NAME (text with a 1-byte length
// prefix, width 20) and ID (Int32), and one row, "Ann" and 7.
const Bytes kWorkedExample = {
    0x96, 0x19, 0xE0, 0xBD, 0x01, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01,
    0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x3E, 0x00, 0x04, 0x4E, 0x41, 0x4D, 0x45, 0x01,
    0x00, 0x49, 0x00, 0x00, 0x00, 0x01, 0x00, 0x05, 0x57, 0x49, 0x44, 0x54, 0x48, 0x02, 0x00,
    0x02, 0x00, 0x14, 0x00, 0x02, 0x49, 0x44, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x03, 0x41, 0x6E, 0x6E, 0x07, 0x00, 0x00, 0x00};

// Offsets in the example: NAME's descriptor starts at 24, ID's at 49, the dataset property count
// at 60 and the record at 62. The record is a status byte, a null map, the length 3 with "Ann",
// and 7 in four bytes. The malformed cases patch single bytes at these offsets, so an edit to the
// table must be carried over to them.
TEST(DataPacketReader, ReadsTheWorkedExample) {
    const DataPacket p = Read(kWorkedExample);
    ASSERT_EQ(p.Columns.size(), 2u);
    EXPECT_EQ(p.Columns[0].Name, "NAME");
    EXPECT_EQ(p.Columns[0].Kind, FieldKind::Text);
    EXPECT_EQ(p.Columns[0].Type, 0x49);
    // For a type with the 0x40 bit, Size is the width of the length prefix, not of the text. The
    // text's width comes from the WIDTH property (0x14 = 20), which the reader does not list in
    // Properties.
    EXPECT_EQ(p.Columns[0].Size, 1);
    EXPECT_EQ(p.Columns[0].Width, 20);
    EXPECT_TRUE(p.Columns[0].Properties.empty());
    EXPECT_EQ(p.Columns[1].Name, "ID");
    EXPECT_EQ(p.Columns[1].Kind, FieldKind::Int32);
    ASSERT_EQ(p.Rows.size(), 1u);
    EXPECT_EQ(p.Rows[0], (Row{std::string("Ann"), int64_t{7}}));
    EXPECT_TRUE(p.Properties.empty());
    EXPECT_FALSE(p.NoResetCall());
}

// The null map has two bits per field, lowest pair first, and a nonzero pair means null. 0x02
// makes NAME null; 0x04 is 0 for NAME and 1 for ID; 0x07 is 3 and 1. After 0x02 the next four
// bytes are already ID, and expecting a NAME there would shift all that follows.
TEST(DataPacketReader, NullPairsStoreNoBytes) {
    // The example's metadata with three records: NAME null (pair 2, as real
    // files show), ID null (pair 1), both null (pair 3 and 1); then bytes
    // after the last counted record, which the reader ignores.
    const Bytes metadata(kWorkedExample.begin() + 24, kWorkedExample.begin() + 62);
    const Bytes p = Packet(2, 3, metadata,
                           {0x00, 0x02, 0x07, 0x00, 0x00, 0x00,   //
                            0x00, 0x04, 0x02, 0x4A, 0x6F,         //
                            0x00, 0x07,                           //
                            0x00, 0x00, 0x01, 0x41, 0x09, 0x00}); // not counted
    const DataPacket packet = Read(p);
    ASSERT_EQ(packet.Rows.size(), 3u);
    EXPECT_EQ(packet.Rows[0], (Row{Null{}, int64_t{7}}));
    EXPECT_EQ(packet.Rows[1], (Row{std::string("Jo"), Null{}}));
    EXPECT_EQ(packet.Rows[2], (Row{Null{}, Null{}}));
}

TEST(DataPacketReader, Integers) {
    // A descriptor is the name with its length, then four 2-byte numbers: size, type, attributes
    // and how many properties follow. Type and size choose the kind: type 1 is signed, type 2
    // unsigned, and SUBTYPE "Autoinc" turns what would be Int32 into AutoInc.
    const Bytes metadata = Cat({
        {0x02, 'I', '1', 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00},
        {0x02, 'I', '2', 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00},
        {0x02, 'I', '4', 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00},
        {0x02, 'I', '8', 0x08, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00},
        {0x02, 'U', '2', 0x02, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00},
        // auto-increment key: size 4, type 1, read-only, SUBTYPE "Autoinc"
        {0x02, 'I', 'D', 0x04, 0x00, 0x01, 0x00, 0x02, 0x00, 0x01, 0x00},
        {0x07, 'S', 'U', 'B', 'T', 'Y', 'P', 'E', 0x02, 0x00, 0x49, 0x00, 0x08, 0x00},
        Text("Autoinc"),
        {0x00},
        {0x00, 0x00}, // no dataset properties
    });
    // Six fields need 12 bits of null map, hence two bytes, where up to four fields fit in one.
    const Bytes records = {
        0x00, 0x00, 0x00,                               // status, null map of 6 fields
        0xFF,                                           // I1 = -1
        0xFE, 0xFF,                                     // I2 = -2
        0x00, 0x00, 0x00, 0x80,                         // I4 = INT32_MIN
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, // I8 = INT64_MIN
        0xFF, 0xFF,                                     // U2 = 65535
        0x72, 0x00, 0x00, 0x00,                         // ID = 114
    };
    const DataPacket p = Read(Packet(6, 1, metadata, records));
    const FieldKind kinds[] = {FieldKind::Int8,  FieldKind::Int16,  FieldKind::Int32,
                               FieldKind::Int64, FieldKind::UInt16, FieldKind::AutoInc};
    ASSERT_EQ(p.Columns.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(p.Columns[i].Kind, kinds[i]) << i;
    EXPECT_EQ(p.Columns[5].Subtype, "Autoinc");
    EXPECT_EQ(p.Columns[5].Attributes, 2);
    EXPECT_EQ(p.Rows.at(0), (Row{int64_t{-1}, int64_t{-2}, int64_t{INT32_MIN}, int64_t{INT64_MIN},
                                 int64_t{65535}, int64_t{114}}));
}

TEST(DataPacketReader, FloatsCurrencyAndBooleans) {
    // F and C are both 8-byte floats of type 4; only the SUBTYPE "Money" makes the second
    // Currency, and its value is still a double.
    const Bytes metadata = Cat({
        {0x01, 'F', 0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00},
        {0x01, 'C', 0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00},
        {0x07, 'S', 'U', 'B', 'T', 'Y', 'P', 'E', 0x02, 0x00, 0x49, 0x00, 0x06, 0x00},
        Text("Money"),
        {0x00},
        {0x01, 'B', 0x02, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00},
        {0x00, 0x00},
    });
    const Bytes records = {
        0x00, 0x00,                                     //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F, // 1.0
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0, // -2.5
        0x01, 0x00,                                     // true
        0x00, 0x00,                                     //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x3F, // 0.25
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // 0.0
        0x00, 0x00,                                     // false
    };
    const DataPacket p = Read(Packet(3, 2, metadata, records));
    EXPECT_EQ(p.Columns[0].Kind, FieldKind::Float);
    EXPECT_EQ(p.Columns[1].Kind, FieldKind::Currency);
    EXPECT_EQ(p.Columns[2].Kind, FieldKind::Boolean);
    EXPECT_EQ(p.Rows.at(0), (Row{1.0, -2.5, true}));
    EXPECT_EQ(p.Rows.at(1), (Row{0.25, 0.0, false}));
}

TEST(DataPacketReader, TextsWideTextsMemosAndBytes) {
    // Types with the 0x40 bit store a length before each value, in as many bytes as the size says;
    // without it the size is the value's own length. Memo and Blob share type 0x4B, and SUBTYPE
    // "Text" decides for Memo.
    const Bytes metadata = Cat({
        // fixed text of 4 bytes
        {0x02, 'F', 'X', 0x04, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00},
        // variable text, 2-byte prefix, WIDTH 300
        {0x02, 'V', 'T', 0x02, 0x00, 0x49, 0x00, 0x00, 0x00, 0x01, 0x00},
        {0x05, 'W', 'I', 'D', 'T', 'H', 0x02, 0x00, 0x02, 0x00, 0x2C, 0x01},
        // wide text, 1-byte prefix counting bytes
        {0x02, 'W', 'T', 0x01, 0x00, 0x4A, 0x00, 0x00, 0x00, 0x00, 0x00},
        // memo: 4-byte prefix, SUBTYPE "Text"
        {0x02, 'M', 'O', 0x04, 0x00, 0x4B, 0x00, 0x00, 0x00, 0x01, 0x00},
        {0x07, 'S', 'U', 'B', 'T', 'Y', 'P', 'E', 0x02, 0x00, 0x49, 0x00, 0x05, 0x00},
        Text("Text"),
        {0x00},
        // blob without SUBTYPE
        {0x02, 'B', 'L', 0x04, 0x00, 0x4B, 0x00, 0x00, 0x00, 0x00, 0x00},
        // fixed bytes of 3
        {0x02, 'B', 'Y', 0x03, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00},
        {0x00, 0x00},
    });
    // Prefixes count bytes, not characters: the wide text's 4 covers two UTF-16 units, low byte
    // first.
    const Bytes records = Cat({
        {0x00, 0x00, 0x00},
        {'a', 'b', 0x00, 0x00},
        {0x03, 0x00, 'x', 'y', 'z'},
        {0x04, 'H', 0x00, 0xE9, 0x00}, // "H\u00e9"
        {0x02, 0x00, 0x00, 0x00, '\r', '\n'},
        {0x01, 0x00, 0x00, 0x00, 0x00},
        {0x01, 0x00, 0xFF},
    });
    const DataPacket p = Read(Packet(6, 1, metadata, records));
    const FieldKind kinds[] = {FieldKind::FixedText, FieldKind::Text, FieldKind::WideText,
                               FieldKind::Memo,      FieldKind::Blob, FieldKind::Bytes};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(p.Columns[i].Kind, kinds[i]) << i;
    EXPECT_EQ(p.Columns[1].Width, 300);
    EXPECT_EQ(p.Columns[3].Subtype, "Text");
    // Lengths are spelled out because a std::string built from a literal alone stops at the first
    // NUL.
    EXPECT_EQ(p.Rows.at(0),
              (Row{std::string("ab\0\0", 4), std::string("xyz"), std::u16string(u"H\u00e9"),
                   std::string("\r\n"), std::string("\0", 1), std::string("\x01\x00\xFF", 3)}));
}

TEST(DataPacketReader, BcdAndWideBcd) {
    const Bytes metadata = Cat({
        // BCD held in 6 bytes: precision, sign and places, 4 bytes of digits
        {0x01, 'B', 0x06, 0x00, 0x05, 0x00, 0x00, 0x00, 0x02, 0x00},
        {0x05, 'W', 'I', 'D', 'T', 'H', 0x02, 0x00, 0x02, 0x00, 0x08, 0x00},
        {0x08, 'D', 'E', 'C', 'I', 'M', 'A', 'L', 'S', 0x02, 0x00, 0x02, 0x00, 0x02, 0x00},
        {0x01, 'W', 0x06, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00},
        {0x07, 'S', 'U', 'B', 'T', 'Y', 'P', 'E', 0x02, 0x00, 0x49, 0x00, 0x07, 0x00},
        Text("FMTBcd"),
        {0x00},
        {0x00, 0x00},
    });
    // The first byte counts the digits; the second has the sign in its top bit and the decimal
    // places below it, so 0x82 is negative with 2 places. Digits follow two to a byte, high half
    // first: six of them from 0x12 0x34 0x56 give -1234.56, and the spare byte is zero. Leading
    // zeros stay, as in 0001234.
    const Bytes records = {
        0x00, 0x00,                         //
        0x06, 0x82, 0x12, 0x34, 0x56, 0x00, // -1234.56
        0x07, 0x03, 0x00, 0x01, 0x23, 0x40, // 0001.234 (7 digits, 3 places)
    };
    const DataPacket p = Read(Packet(2, 1, metadata, records));
    EXPECT_EQ(p.Columns[0].Kind, FieldKind::Bcd);
    EXPECT_EQ(p.Columns[0].Width, 8);
    EXPECT_EQ(p.Columns[0].Decimals, 2);
    EXPECT_EQ(p.Columns[1].Kind, FieldKind::WideBcd);
    EXPECT_EQ(p.Rows.at(0), (Row{Bcd{true, 2, "123456"}, Bcd{false, 3, "0001234"}}));
}

TEST(DataPacketReader, DatesTimesAndDateTimes) {
    const Bytes metadata = {
        0x01, 'D',  0x04, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, //
        0x01, 'T',  0x04, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, //
        0x01, 'S',  0x08, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, //
        0x00, 0x00,
    };
    // A Time is milliseconds since midnight: 37230 * 1000 + 500 = 37230500. A DateTime is a double
    // with the day number times 86400000 plus the milliseconds of the day: 738950 * 86400000 +
    // 49507000 = 63845329507000.
    const Bytes records = {
        0x00, 0x00,                                     //
        0x08, 0x24, 0x0B, 0x00,                         // 2000-01-01 = day 730120
        0xA4, 0x17, 0x38, 0x02,                         // 10:20:30.500
        0x00, 0x5C, 0xC9, 0x17, 0x93, 0x08, 0xCD, 0x42, // 2024-03-05 13:45:07
    };
    const DataPacket p = Read(Packet(3, 1, metadata, records));
    EXPECT_EQ(p.Columns[0].Kind, FieldKind::Date);
    EXPECT_EQ(p.Columns[1].Kind, FieldKind::Time);
    EXPECT_EQ(p.Columns[2].Kind, FieldKind::DateTime);
    EXPECT_EQ(p.Rows.at(0),
              (Row{Date{730120}, Time{37230500}, MakeDateTime(2024, 3, 5, 13, 45, 7)}));
}

TEST(DataPacketReader, DayNumbersCountFromFirstJanuaryOfYearOne) {
    EXPECT_EQ(DayNumber(1, 1, 1), 1);
    EXPECT_EQ(DayNumber(1899, 12, 30), 693594);
    EXPECT_EQ(DayNumber(2000, 1, 1), 730120);
    EXPECT_EQ(DayNumber(9999, 12, 31), 3652059);
    // Days 59 and 60 are 28 February and 1 March of year 1, which is no leap year. Day 730179 is
    // 29 February 2000, which a rule without the 400-year exception would miss.
    for (int32_t day : {1, 59, 60, 693594, 730120, 730179, 3652059}) {
        const CivilDate d = DateOfDayNumber(day);
        EXPECT_EQ(DayNumber(d.Year, d.Month, d.Day), day);
    }
    const CivilDate leap = DateOfDayNumber(DayNumber(2024, 2, 29));
    EXPECT_EQ(leap.Year * 10000 + leap.Month * 100 + leap.Day, 20240229);
    EXPECT_THROW(DayNumber(2023, 2, 29), PacketError);
    EXPECT_THROW(DayNumber(0, 12, 31), PacketError);
}

TEST(DataPacketReader, UnknownTypesAreSkippedAndTheRestStaysInStep) {
    const Bytes metadata = {
        0x01, 'X',  0x03, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, // base 12, fixed 3
        0x01, 'Y',  0x02, 0x00, 0x4D, 0x00, 0x00, 0x00, 0x00, 0x00, // base 13, 2-byte prefix
        0x01, 'I',  0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, //
        0x00, 0x00,
    };
    const Bytes records = {0x00, 0x00, 0xAA, 0xBB, 0xCC, 0x02, 0x00, 0x11, 0x22, 0x2A, 0x00};
    const DataPacket p = Read(Packet(3, 1, metadata, records));
    EXPECT_EQ(p.Columns[0].Kind, FieldKind::Unknown);
    EXPECT_EQ(p.Columns[1].Kind, FieldKind::Unknown);
    EXPECT_EQ(p.Rows.at(0),
              (Row{std::string("\xAA\xBB\xCC"), std::string("\x11\x22"), int64_t{42}}));
}

// An empty result: metadata, dataset properties (NO_RESET_CALL among others
// the reader does not know and must step over), no records.
Bytes EmptyResultWithProperties(uint8_t noResetValue) {
    // Dataset properties have the form of column properties. The ones before NO_RESET_CALL have a
    // fixed value, a 2-byte length and a 4-byte length, so a wrong step over one would lose the
    // flag behind them.
    const Bytes metadata = Cat({
        {0x04, 'C', 'O', 'D', 'E', 0x01, 0x00, 0x49, 0x00, 0x00, 0x00, 0x00, 0x00},
        {0x04, 0x00},
        {0x04, 'L', 'C', 'I', 'D', 0x04, 0x00, 0x02, 0x00, 0x04, 0x04, 0x00, 0x00},
        {0x04, 'N', 'O', 'T', 'E', 0x02, 0x00, 0x49, 0x00, 0x03, 0x00, 'a', 'b', 'c'},
        {0x04, 'B', 'L', 'O', 'B', 0x04, 0x00, 0x4B, 0x00, 0x01, 0x00, 0x00, 0x00, 0x7F},
        {0x0D, 'N', 'O', '_', 'R', 'E', 'S', 'E', 'T', '_', 'C', 'A', 'L', 'L'},
        {0x02, 0x00, 0x03, 0x00, noResetValue, 0x00},
    });
    return Packet(1, 0, metadata, {});
}

TEST(DataPacketReader, EmptyResultKeepsMetadataAndDatasetProperties) {
    const DataPacket p = Read(EmptyResultWithProperties(1));
    ASSERT_EQ(p.Columns.size(), 1u);
    EXPECT_EQ(p.Columns[0].Name, "CODE");
    EXPECT_TRUE(p.Rows.empty());
    // All four stay listed in packet order, NO_RESET_CALL too. A Value is the raw bytes without
    // the length prefix, so LCID is not turned into a number.
    ASSERT_EQ(p.Properties.size(), 4u);
    EXPECT_EQ(p.Properties[0].Name, "LCID");
    EXPECT_EQ(p.Properties[0].Value, std::string("\x04\x04\x00\x00", 4));
    EXPECT_EQ(p.Properties[1].Value, "abc");
    EXPECT_EQ(p.Properties[2].Value, "\x7F");
    EXPECT_TRUE(p.NoResetCall());
    EXPECT_FALSE(Read(EmptyResultWithProperties(0)).NoResetCall());
}

TEST(DataPacketReader, NoFieldsNoRecordsIsAValidPacket) {
    // The two zero bytes are the dataset property count. The packet ends exactly at its records
    // offset, 24 + 2 = 26, and that must be accepted when no record is counted.
    const DataPacket p = Read(Packet(0, 0, {0x00, 0x00}, {}));
    EXPECT_TRUE(p.Columns.empty());
    EXPECT_TRUE(p.Rows.empty());
}

Bytes WithByte(Bytes b, size_t at, uint8_t value) {
    b.at(at) = value;
    return b;
}

// 0x80 at byte 17 or 53 sets the sign bit of the record count or of ID's size. 0x49 at byte 45
// turns WIDTH into text with a 2-byte length, and its old value 20 becomes that length, reaching
// from 49 to 69, past the records at 62. Byte 22 puts the records at 59, before the metadata ends;
// byte 23 puts them at 0x013E = 318, in a packet of 72.
TEST(DataPacketReader, MalformedPacketsRaisePacketError) {
    const Bytes& ok = kWorkedExample;
    // The BCD columns have size 3, which leaves one byte, two digits. 0x1A has a half that is no
    // decimal digit, precision 3 asks for one digit too many, and 3 places exceed a precision of
    // 2. The wide text length of 3 would split a UTF-16 unit.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"truncated header", Bytes(ok.begin(), ok.begin() + 20)},
        {"wrong signature", WithByte(ok, 0, 0x97)},
        {"record count past the end", WithByte(ok, 14, 2)},
        {"huge record count", WithByte(ok, 17, 0x7F)},
        {"negative record count", WithByte(ok, 17, 0x80)},
        {"field count past the end", WithByte(ok, 12, 3)},
        {"name length past the end", WithByte(ok, 49, 0xF0)},
        {"text length past the end", WithByte(ok, 64, 0xC8)},
        {"bad field type: array flag", WithByte(ok, 32, 0x80)},
        {"bad field type: int of 3 bytes", WithByte(ok, 52, 0x03)},
        {"bad field type: length width 3", WithByte(ok, 29, 0x03)},
        {"bad field type: float of 4 bytes", WithByte(ok, 54, 0x04)},
        {"negative field size", WithByte(ok, 53, 0x80)},
        {"property length past the end", WithByte(ok, 37, 0x40)},
        {"property type variable, length width 2 past the end", WithByte(ok, 45, 0x49)},
        {"records start inside the metadata", WithByte(ok, 22, 0x3B)},
        {"records start past the end", WithByte(ok, 23, 0x01)},
        {"bad BCD digit",
         Packet(1, 1, {0x01, 'B', 0x03, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
                {0x00, 0x00, 0x02, 0x00, 0x1A})},
        {"BCD precision beyond its size",
         Packet(1, 1, {0x01, 'B', 0x03, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
                {0x00, 0x00, 0x03, 0x00, 0x12})},
        {"BCD places beyond its precision",
         Packet(1, 1, {0x01, 'B', 0x03, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
                {0x00, 0x00, 0x02, 0x03, 0x12})},
        {"odd wide text length",
         Packet(1, 1, {0x01, 'W', 0x01, 0x00, 0x4A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
                {0x00, 0x00, 0x03, 'a', 0x00, 'b'})},
    };
    for (const auto& c : cases) {
        try {
            Read(c.bytes);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const PacketError&) {
        } catch (...) {
            // A std::bad_alloc from a huge count or a std::out_of_range from a container would end
            // up here, and fails the test just as no error does.
            ADD_FAILURE() << c.what << ": another error";
        }
    }
}

TEST(DataPacketReader, EveryTruncationRaisesPacketError) {
    Bytes whole = kWorkedExample;
    // Nothing in the example is spare, so each size from 0 to 71 lacks something: at 62 the whole
    // record, at 71 the last byte of ID.
    for (size_t size = 0; size < whole.size(); ++size) {
        // A copy of exactly that size, so that the sanitizer sees any read past it.
        const Bytes cut(whole.begin(), whole.begin() + size);
        EXPECT_THROW(ReadDataPacket(cut.data(), cut.size()), PacketError) << size;
    }
    // Without this, a reader that refuses everything would pass the test.
    EXPECT_NO_THROW(Read(whole));
}

} // namespace
