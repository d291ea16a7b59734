// DataPacket: reader and writer of the binary data packets that the
// application server returns from AS_GetRecords (metadata and all rows).
// Portable: no windows.h. The client dataset reads with ReadDataPacket, the
// server stand-in writes with WriteDataPacket, so both share this one
// definition of the format.
//
// Layout (all integers little-endian):
//   24-byte header: signature 96 19 E0 BD, Int32 1, Int32 24, UInt16 field
//   count, Int32 record count, Int32 3, UInt16 offset of the first record;
//   field descriptors (name, Int16 size, Int16 type, Int16 attributes, field
//   properties); UInt16 dataset property count and the properties; records
//   (status byte, two bits per field of null map, values of present fields).
// The reader checks the signature and takes the three constants as they come
// (their meaning is not known); the writer puts 1, 24 and 3, as real packets do.
//
// Field type codes: the low 6 bits are the base type, 0x40 marks a value with
// a length prefix of FieldSize bytes (1, 2 or 4). Supported, with FieldKind:
//   0x01 signed integer, size 1/2/4/8 ........ Int8/Int16/Int32/Int64,
//        size 4 with SUBTYPE "Autoinc" ........ AutoInc
//   0x02 unsigned integer, size 1/2/4 ......... UInt8/UInt16/UInt32
//   0x03 boolean, size 1/2/4 (0 false) ........ Boolean (written as size 2, 1)
//   0x04 IEEE double, size 8 .................. Float; SUBTYPE "Money": Currency
//   0x05 BCD structure, size 2..34 ............ Bcd; SUBTYPE "FMTBcd": WideBcd
//   0x06 Int32 day number, 0001-01-01 = 1 ..... Date
//   0x07 Int32 milliseconds since midnight .... Time
//   0x08 double, day number * 86400000 + ms ... DateTime (date and time, timestamp)
//   0x09 fixed text of FieldSize bytes ........ FixedText
//   0x49 text with a byte-count prefix ........ Text
//   0x0A / 0x4A UTF-16LE text (prefix counts bytes) ... WideText
//   0x0B fixed bytes .......................... Bytes
//   0x4B 4-byte prefix: SUBTYPE "Text" Memo, "WideText" WideMemo, else Blob
// Codes 0x02 sizes, 0x03, 0x05, 0x06-0x08 epochs, 0x09, 0x0A and 0x0B are not
// confirmed against a real server's packet: this reader assumes them, and only
// the stand-in's packets have exercised them. Wide BCD has no known code of its own: it is written
// as BCD (0x05) with SUBTYPE "FMTBcd" and the same value layout, so a reader that does not know the
// subtype still sees a BCD. Any other base type (0, 12..63, also with 0x40) reads as
// FieldKind::Unknown: its values are skipped by size or prefix and kept as raw bytes. A known base
// type with a size it cannot have, a prefix width other than 1/2/4, or the array flag 0x80 (or any
// other high bit) is a malformed packet.
//
// Null map: pair 0 is a present value; any other pair (1 null, 2 not changed)
// reads as null. The writer marks nulls with 1. The status byte is read and
// ignored; the writer puts 0 (plain row).
//
// NO_RESET_CALL is a dataset property; present with a non-zero value (or
// with no value bytes at all) it tells the client not to send the reset call.
// The writer puts it as a boolean (code 3, size 2, value 1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace remote {

// Every fault of a packet (and every value the writer cannot encode) raises
// this one error; the client turns it into "Invalid data packet".
class PacketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class FieldKind {
    Unknown,
    FixedText,
    Text,
    WideText,
    Memo,
    WideMemo,
    Int8,
    Int16,
    Int32,
    Int64,
    UInt8,
    UInt16,
    UInt32,
    AutoInc,
    Boolean,
    Float,
    Currency,
    Bcd,
    WideBcd,
    Date,
    Time,
    DateTime,
    Bytes,
    Blob,
};

// A property entry, dataset or field level, as it stands in the packet.
// Value holds the value bytes; for a variable type (0x40) without its prefix.
struct Property {
    std::string Name;
    uint16_t Type = 0;
    uint16_t Size = 0;
    std::string Value;
};

struct Column {
    std::string Name;
    FieldKind Kind = FieldKind::Unknown;
    // Type, Size and Subtype as read; the writer derives them from Kind and
    // Width and ignores what stands here.
    uint16_t Type = 0;
    uint16_t Size = 0;
    uint16_t Attributes = 0;          // 0x0002 read-only (seen on auto-increment keys)
    std::string Subtype;              // field property SUBTYPE, trailing NUL trimmed
    int Width = 0;                    // field property WIDTH: characters of text, precision of BCD
    int Decimals = 0;                 // field property DECIMALS: scale of BCD
    std::vector<Property> Properties; // field properties other than those three
};

// A column for the writer: name, kind, and for texts the declared width (for
// BCD the precision and scale).
Column MakeColumn(std::string name, FieldKind kind, int width = 0, int decimals = 0);

// Packed decimal as the BCD structure holds it. Digits are '0'..'9', most
// significant first, at most 64; the last Places of them follow the decimal
// point. Digits may be empty (zero).
struct Bcd {
    bool Negative = false;
    uint8_t Places = 0;
    std::string Digits;
};

// "[-]digits[.digits]" (also ".5", "5."), for the server stand-in; throws
// PacketError on any other text or more than 64 digits.
Bcd BcdFromText(std::string_view text);

// 0001-01-01 is day 1, 1899-12-30 day 693594.
struct Date {
    int32_t Day = 0;
};
struct Time {
    int32_t Millisecond = 0; // since midnight
};
struct DateTime {
    double Milliseconds = 0; // Day * 86400000 + milliseconds of the day
};

struct CivilDate {
    int Year = 1;
    int Month = 1;
    int Day = 1;
};

// Proleptic Gregorian calendar; valid for years 1 to 9999.
int32_t DayNumber(int year, int month, int day);
CivilDate DateOfDayNumber(int32_t dayNumber);
DateTime MakeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int millisecond = 0);

struct Null {};

// A value of a row. Which alternative goes with which kind:
//   Null: null of any kind
//   std::string: FixedText, Text, Memo (bytes of the server's code page),
//                Bytes, Blob, Unknown (raw bytes)
//   std::u16string: WideText, WideMemo
//   int64_t: Int8..Int64, UInt8..UInt32, AutoInc
//   bool: Boolean; double: Float, Currency; Bcd: Bcd, WideBcd
//   Date, Time, DateTime: their kinds
using Value = std::variant<Null, std::string, std::u16string, int64_t, bool, double, Bcd, Date,
                           Time, DateTime>;

inline bool IsNull(const Value& value) {
    return std::holds_alternative<Null>(value);
}

using Row = std::vector<Value>;

inline bool operator==(const Null&, const Null&) {
    return true;
}
inline bool operator==(const Bcd& a, const Bcd& b) {
    return a.Negative == b.Negative && a.Places == b.Places && a.Digits == b.Digits;
}
inline bool operator==(const Date& a, const Date& b) {
    return a.Day == b.Day;
}
inline bool operator==(const Time& a, const Time& b) {
    return a.Millisecond == b.Millisecond;
}
inline bool operator==(const DateTime& a, const DateTime& b) {
    return a.Milliseconds == b.Milliseconds;
}

struct DataPacket {
    std::vector<Column> Columns;
    std::vector<Row> Rows;            // each with one value per column
    std::vector<Property> Properties; // dataset properties, in packet order

    const Property* FindProperty(std::string_view name) const;
    bool NoResetCall() const;
};

// Reads a whole packet. Never reads outside [data, data + size); any
// malformed count, length, offset, type or value raises PacketError. Bytes
// after the last record are ignored.
DataPacket ReadDataPacket(const uint8_t* data, size_t size);

struct WriteOptions {
    bool NoResetCall = false;
};

// Writes metadata and all rows. Text widths: the column's Width, raised to the
// longest value when that is longer (Width 0: the longest value). Each row
// must have one value per column, each null or of the column kind's
// alternative; anything the format cannot hold raises PacketError.
std::vector<uint8_t> WriteDataPacket(const std::vector<Column>& columns,
                                     const std::vector<Row>& rows,
                                     const WriteOptions& options = {});

} // namespace remote
