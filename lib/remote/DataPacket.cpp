// Reader and writer of binary data packets; the layout is in DataPacket.h.
#include "lib/remote/DataPacket.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace remote {
namespace {

constexpr uint8_t kSignature[4] = {0x96, 0x19, 0xE0, 0xBD};
constexpr size_t kHeaderLength = 24;
constexpr uint16_t kVariable = 0x40;
// Set in a type word when each value carries its own length in front. The size word then gives the
// width of that length, not of the value: 0x49 is kText with a length prefix.
constexpr uint16_t kBaseMask = 0x3F;
// One byte for the digit count, one for sign and places, then 32 bytes of two digits each, which
// gives the limit of 64 digits.
constexpr size_t kBcdSize = 34;
constexpr size_t kMaxBcdDigits = 64;

enum BaseType : uint16_t {
    kSigned = 1,
    kUnsigned = 2,
    kBoolean = 3,
    kFloat = 4,
    kBcd = 5,
    kDate = 6,
    kTime = 7,
    kDateTime = 8,
    kText = 9,
    kWideText = 10,
    kBytes = 11,
};

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

[[noreturn]] void Fail(const std::string& what) {
    throw PacketError("data packet: " + what);
}

// An unsigned integer of `width` bytes (at most 8), least significant first.
uint64_t LittleEndian(const uint8_t* p, size_t width) {
    uint64_t v = 0;
    for (size_t i = width; i-- > 0;)
        v = (v << 8) | p[i];
    return v;
}

// Bounds-checked little-endian reads over the packet.
class Cursor {
public:
    Cursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t Position() const { return pos_; }
    // Cannot wrap below zero, because Seek and Take keep pos_ at or below size_.
    size_t Remaining() const { return size_ - pos_; }

    void Seek(size_t position, const char* what) {
        if (position > size_)
            Fail(what);
        pos_ = position;
    }

    // Compares the count with what is left instead of adding it to pos_, so a huge length cannot
    // overflow past the check. The result points into the packet bytes, not to a copy.
    const uint8_t* Take(size_t count, const char* what) {
        if (count > Remaining())
            Fail(what);
        const uint8_t* p = data_ + pos_;
        pos_ += count;
        return p;
    }

    uint64_t Unsigned(size_t width, const char* what) {
        return LittleEndian(Take(width, what), width);
    }

    uint8_t U8(const char* what) { return uint8_t(Unsigned(1, what)); }
    uint16_t U16(const char* what) { return uint16_t(Unsigned(2, what)); }
    int32_t I32(const char* what) { return int32_t(uint32_t(Unsigned(4, what))); }

    std::string Text(size_t count, const char* what) {
        const uint8_t* p = Take(count, what);
        return std::string(reinterpret_cast<const char*>(p), count);
    }

private:
    // Borrowed: the packet bytes must outlive the cursor.
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Copies the top bit of a narrow value into the bits above it: one byte FF becomes -1, while 7F
// stays 127. At width 8 there is nothing to fill, and a shift by 64 bits would be undefined.
int64_t SignExtend(uint64_t v, size_t width) {
    if (width < 8 && (v >> (width * 8 - 1)) & 1)
        v |= ~uint64_t(0) << (width * 8);
    return int64_t(v);
}

bool IsPrefixWidth(size_t width) {
    return width == 1 || width == 2 || width == 4;
}

// With kVariable set, the size is the width of a length that stands before the value; otherwise it
// is the value's own length. The value bytes are kept undecoded for the caller.
Property ReadProperty(Cursor& in) {
    Property prop;
    prop.Name = in.Text(in.U8("truncated property name"), "truncated property name");
    const uint16_t size = in.U16("truncated property");
    prop.Type = in.U16("truncated property");
    // The size counts as a signed 16-bit number, so 0x8000 and up are refused.
    if (int16_t(size) < 0)
        Fail("bad size of property " + prop.Name);
    prop.Size = size;
    if (prop.Type & kVariable) {
        if (!IsPrefixWidth(size))
            Fail("bad length width of property " + prop.Name);
        const uint64_t length = in.Unsigned(size, "truncated property value");
        if (length > in.Remaining())
            Fail("property " + prop.Name + " past the end");
        prop.Value = in.Text(size_t(length), "truncated property value");
    } else {
        prop.Value = in.Text(size, "truncated property value");
    }
    return prop;
}

// Text properties may carry a closing NUL in their length; left in place, it would make the
// subtype comparisons in Classify fail, as they test the sizes first.
std::string TrimNuls(std::string text) {
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

// WIDTH and DECIMALS are small integers; any other encoding leaves 0.
int PropertyInteger(const Property& prop) {
    const uint16_t base = prop.Type & kBaseMask;
    if ((prop.Type & kVariable) || (base != kSigned && base != kUnsigned) ||
        !IsPrefixWidth(prop.Value.size()))
        return 0;
    const uint64_t v =
        LittleEndian(reinterpret_cast<const uint8_t*>(prop.Value.data()), prop.Value.size());
    // The bytes FF FF give 65535 when unsigned, but -1 when signed, which the next step turns into
    // 0.
    const int64_t n = base == kSigned ? SignExtend(v, prop.Value.size()) : int64_t(v);
    return n < 0 || n > std::numeric_limits<int>::max() ? 0 : int(n);
}

// Chooses the kind from type, size and subtype, and throws when a known base type has a size that
// does not suit it. ReadValue relies on this: it takes 8 bytes for a double and at least 2 for a
// BCD without checking again.
FieldKind Classify(const Column& c) {
    const uint16_t type = c.Type;
    const size_t size = c.Size;
    if (type & ~uint16_t(kVariable | kBaseMask))
        Fail("bad field type of " + c.Name);
    const uint16_t base = type & kBaseMask;
    if (type & kVariable) {
        if (!IsPrefixWidth(size))
            Fail("bad length width of " + c.Name);
        if (base == kText)
            return FieldKind::Text;
        if (base == kWideText)
            return FieldKind::WideText;
        if (base == kBytes) {
            if (SameText(c.Subtype, "Text"))
                return FieldKind::Memo;
            if (SameText(c.Subtype, "WideText"))
                return FieldKind::WideMemo;
            return FieldKind::Blob;
        }
        return FieldKind::Unknown;
    }
    FieldKind kind = FieldKind::Unknown;
    switch (base) {
    case kSigned:
        if (size == 4 && SameText(c.Subtype, "Autoinc"))
            kind = FieldKind::AutoInc;
        else
            kind = size == 1   ? FieldKind::Int8
                   : size == 2 ? FieldKind::Int16
                   : size == 4 ? FieldKind::Int32
                   : size == 8 ? FieldKind::Int64
                               : FieldKind::Unknown;
        break;
    case kUnsigned:
        kind = size == 1   ? FieldKind::UInt8
               : size == 2 ? FieldKind::UInt16
               : size == 4 ? FieldKind::UInt32
                           : FieldKind::Unknown;
        break;
    case kBoolean:
        if (IsPrefixWidth(size))
            kind = FieldKind::Boolean;
        break;
    case kFloat:
        if (size == 8)
            kind = SameText(c.Subtype, "Money") ? FieldKind::Currency : FieldKind::Float;
        break;
    case kBcd:
        if (size >= 2 && size <= kBcdSize)
            kind = SameText(c.Subtype, "FMTBcd") ? FieldKind::WideBcd : FieldKind::Bcd;
        break;
    case kDate:
        if (size == 4)
            kind = FieldKind::Date;
        break;
    case kTime:
        if (size == 4)
            kind = FieldKind::Time;
        break;
    case kDateTime:
        if (size == 8)
            kind = FieldKind::DateTime;
        break;
    case kText:
        if (size >= 1)
            kind = FieldKind::FixedText;
        break;
    case kWideText:
        if (size >= 2 && size % 2 == 0)
            kind = FieldKind::WideText;
        break;
    case kBytes:
        if (size >= 1)
            kind = FieldKind::Bytes;
        break;
    default:
        return FieldKind::Unknown; // skipped by its size
    }
    if (kind == FieldKind::Unknown)
        Fail("bad size " + std::to_string(size) + " of field " + c.Name);
    return kind;
}

Column ReadColumn(Cursor& in) {
    Column c;
    c.Name = in.Text(in.U8("truncated field name"), "truncated field name");
    const uint16_t size = in.U16("truncated field descriptor");
    c.Type = in.U16("truncated field descriptor");
    c.Attributes = in.U16("truncated field descriptor");
    if (int16_t(size) < 0)
        Fail("bad size of field " + c.Name);
    c.Size = size;
    const uint16_t propCount = in.U16("truncated field descriptor");
    for (uint16_t i = 0; i < propCount; ++i) {
        Property prop = ReadProperty(in);
        if (prop.Name == "SUBTYPE")
            c.Subtype = TrimNuls(prop.Value);
        else if (prop.Name == "WIDTH")
            c.Width = PropertyInteger(prop);
        else if (prop.Name == "DECIMALS")
            c.Decimals = PropertyInteger(prop);
        else
            c.Properties.push_back(std::move(prop));
    }
    // Must follow the loop, since the subtype decides between kinds such as Memo and Blob.
    c.Kind = Classify(c);
    return c;
}

// Unpacks a digit count, a byte with the sign in bit 0x80 and the number of decimals in the low
// six bits, then digits two to a byte, high half first. The bytes 04 02 12 50 give digits 1250
// with 2 places, that is 12.50.
Bcd DecodeBcd(const uint8_t* p, size_t size, const std::string& name) {
    const size_t precision = p[0];
    // Classify allows sizes from 2 up, so size - 2 cannot wrap. A 10-byte field has room for 16
    // digits.
    if (precision > kMaxBcdDigits || precision > (size - 2) * 2)
        Fail("bad BCD precision in " + name);
    Bcd bcd;
    bcd.Negative = (p[1] & 0x80) != 0;
    bcd.Places = p[1] & 0x3F;
    if (bcd.Places > precision)
        Fail("bad BCD scale in " + name);
    bcd.Digits.resize(precision);
    for (size_t i = 0; i < precision; ++i) {
        const uint8_t nibble = i % 2 == 0 ? p[2 + i / 2] >> 4 : p[2 + i / 2] & 0x0F;
        if (nibble > 9)
            Fail("bad BCD digit in " + name);
        bcd.Digits[i] = char('0' + nibble);
    }
    return bcd;
}

// Builds each unit from two bytes, low byte first: 41 00 gives the letter A. No terminator is
// looked for, so NULs in the data stay in the text.
std::u16string WideOf(const uint8_t* p, size_t bytes, const std::string& name) {
    if (bytes % 2 != 0)
        Fail("odd length of wide text in " + name);
    std::u16string text(bytes / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(p[2 * i] | (p[2 * i + 1] << 8));
    return text;
}

// Reads one non-null value at the cursor and moves past it. Nulls take no bytes in a record, so
// ReadDataPacket must not call this for them.
Value ReadValue(Cursor& in, const Column& c) {
    if (c.Type & kVariable) {
        // Size is the width of the prefix here, and the prefix counts bytes for wide text as well.
        const uint64_t length = in.Unsigned(c.Size, "truncated record");
        if (length > in.Remaining())
            Fail("value of " + c.Name + " past the end");
        const uint8_t* p = in.Take(size_t(length), "truncated record");
        if (c.Kind == FieldKind::WideText || c.Kind == FieldKind::WideMemo)
            return WideOf(p, size_t(length), c.Name);
        return std::string(reinterpret_cast<const char*>(p), size_t(length));
    }
    const uint8_t* p = in.Take(c.Size, "truncated record");
    const uint64_t raw = c.Size <= 8 ? LittleEndian(p, c.Size) : 0;
    switch (c.Kind) {
    case FieldKind::Int8:
    case FieldKind::Int16:
    case FieldKind::Int32:
    case FieldKind::Int64:
    case FieldKind::AutoInc:
        return SignExtend(raw, c.Size);
    case FieldKind::UInt8:
    case FieldKind::UInt16:
    case FieldKind::UInt32:
        return int64_t(raw);
    case FieldKind::Boolean:
        return raw != 0;
    case FieldKind::Float:
    case FieldKind::Currency: {
        // raw holds the 8 bytes as one integer; copying its bits keeps the exact double, where a
        // conversion would give a different number.
        double d;
        std::memcpy(&d, &raw, sizeof d);
        return d;
    }
    case FieldKind::DateTime: {
        double d;
        std::memcpy(&d, &raw, sizeof d);
        return DateTime{d};
    }
    case FieldKind::Date:
        return Date{int32_t(uint32_t(raw))};
    case FieldKind::Time:
        return Time{int32_t(uint32_t(raw))};
    case FieldKind::Bcd:
    case FieldKind::WideBcd:
        return DecodeBcd(p, c.Size, c.Name);
    case FieldKind::WideText:
        return WideOf(p, c.Size, c.Name);
    default: // fixed text, bytes, unknown: the bytes as held
        return std::string(reinterpret_cast<const char*>(p), c.Size);
    }
}

// --- writer ---

class Buffer {
public:
    // Bits of v above the given width are dropped without an error, so range checks belong to the
    // caller.
    void Unsigned(uint64_t v, size_t width) {
        for (size_t i = 0; i < width; ++i, v >>= 8)
            bytes_.push_back(uint8_t(v));
    }
    void Bytes(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
    }
    void Name(const std::string& name) {
        if (name.size() > 255)
            Fail("name longer than 255 bytes: " + name.substr(0, 32));
        Unsigned(name.size(), 1);
        Bytes(name.data(), name.size());
    }
    size_t Size() const { return bytes_.size(); }
    void Patch16(size_t at, uint16_t v) {
        bytes_[at] = uint8_t(v);
        bytes_[at + 1] = uint8_t(v >> 8);
    }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

// How one column goes into the packet.
struct Encoding {
    uint16_t Type = 0;
    // Width of the length prefix when Type has kVariable set, otherwise bytes per value.
    uint16_t Size = 0;
    const char* Subtype = nullptr;
    int Width = -1; // -1: no WIDTH property
    int Decimals = -1;
};

size_t ValueLength(const Value& v) {
    if (auto s = std::get_if<std::string>(&v))
        return s->size();
    if (auto w = std::get_if<std::u16string>(&v))
        return w->size();
    if (auto b = std::get_if<Bcd>(&v))
        return b->Digits.size();
    return 0;
}

// Tests for the alternative that WriteValue takes with std::get. The default case stands for the
// integer kinds, which share int64_t.
bool Fits(const Value& v, FieldKind kind) {
    switch (kind) {
    case FieldKind::FixedText:
    case FieldKind::Text:
    case FieldKind::Memo:
    case FieldKind::Bytes:
    case FieldKind::Blob:
        return std::holds_alternative<std::string>(v);
    case FieldKind::WideText:
    case FieldKind::WideMemo:
        return std::holds_alternative<std::u16string>(v);
    case FieldKind::Boolean:
        return std::holds_alternative<bool>(v);
    case FieldKind::Float:
    case FieldKind::Currency:
        return std::holds_alternative<double>(v);
    case FieldKind::Bcd:
    case FieldKind::WideBcd:
        return std::holds_alternative<Bcd>(v);
    case FieldKind::Date:
        return std::holds_alternative<Date>(v);
    case FieldKind::Time:
        return std::holds_alternative<Time>(v);
    case FieldKind::DateTime:
        return std::holds_alternative<DateTime>(v);
    case FieldKind::Unknown:
        return false;
    default:
        return std::holds_alternative<int64_t>(v);
    }
}

// Looks at the column in each row before anything is written, because the descriptor comes ahead
// of the records and must suit the longest value. Kind, Width and Decimals decide; the column's
// own Type and Size are not used.
Encoding EncodingOf(const Column& c, const std::vector<Row>& rows, size_t index) {
    int longest = 0;
    for (const Row& row : rows) {
        if (!Fits(row[index], c.Kind) && !IsNull(row[index]))
            Fail("value of the wrong kind in column " + c.Name);
        // The cap keeps the number within an int, even when doubled below. Texts that long fail
        // the size checks, and memos and blobs do not use the result.
        longest = std::max<int>(longest, int(std::min<size_t>(ValueLength(row[index]), 1 << 24)));
    }
    // A declared width that is too small grows to the longest value, and an empty column still
    // gets 1. With Width 10 and a text of 12 bytes, 12 is declared.
    const int width = std::max({std::min(c.Width, 1 << 24), longest, 1});
    // Sized by the declared width: 200 bytes need a 1-byte prefix, 300 need 2. Wide text counts
    // double, so 128 characters already take a 2-byte prefix.
    auto prefixFor = [&](int bytes) -> uint16_t {
        if (bytes > 0xFFFF)
            Fail("text too long for column " + c.Name);
        return bytes <= 255 ? 1 : 2;
    };
    auto fixedSize = [&](int bytes) -> uint16_t {
        // ReadColumn refuses sizes with the top bit set, so the writer stops at 32767.
        if (bytes > 0x7FFF)
            Fail("width too large for column " + c.Name);
        return uint16_t(bytes);
    };
    switch (c.Kind) {
    case FieldKind::FixedText:
        return {kText, fixedSize(width), nullptr, width};
    case FieldKind::Text:
        return {kText | kVariable, prefixFor(width), nullptr, width};
    case FieldKind::WideText:
        return {kWideText | kVariable, prefixFor(width * 2), nullptr, width};
    case FieldKind::Bytes:
        return {kBytes, fixedSize(width), nullptr, width};
    case FieldKind::Bcd:
    case FieldKind::WideBcd:
        if (width > int(kMaxBcdDigits))
            Fail("more than 64 digits in column " + c.Name);
        return {kBcd, kBcdSize, c.Kind == FieldKind::WideBcd ? "FMTBcd" : nullptr, width,
                std::clamp(c.Decimals, 0, width)};
    default:
        break;
    }
    // Kinds whose encoding does not depend on the values.
    static const struct {
        FieldKind Kind;
        Encoding Value;
    } kFixed[] = {
        {FieldKind::Memo, {kBytes | kVariable, 4, "Text"}},
        {FieldKind::WideMemo, {kBytes | kVariable, 4, "WideText"}},
        {FieldKind::Blob, {kBytes | kVariable, 4, "Binary"}},
        {FieldKind::Int8, {kSigned, 1}},
        {FieldKind::Int16, {kSigned, 2}},
        {FieldKind::Int32, {kSigned, 4}},
        {FieldKind::Int64, {kSigned, 8}},
        {FieldKind::AutoInc, {kSigned, 4, "Autoinc"}},
        {FieldKind::UInt8, {kUnsigned, 1}},
        {FieldKind::UInt16, {kUnsigned, 2}},
        {FieldKind::UInt32, {kUnsigned, 4}},
        {FieldKind::Boolean, {kBoolean, 2}},
        {FieldKind::Float, {kFloat, 8}},
        {FieldKind::Currency, {kFloat, 8, "Money"}},
        {FieldKind::Date, {kDate, 4}},
        {FieldKind::Time, {kTime, 4}},
        {FieldKind::DateTime, {kDateTime, 8}},
    };
    // Memo, WideMemo and Blob differ by subtype alone, and Classify tells them apart by it again.
    // Width stays -1 in the table, so these kinds get no WIDTH property.
    for (const auto& f : kFixed)
        if (f.Kind == c.Kind)
            return f.Value;
    Fail("column " + c.Name + " has no kind");
}

void WriteIntegerProperty(Buffer& out, const char* name, int value) {
    out.Name(name);
    out.Unsigned(2, 2);
    out.Unsigned(kUnsigned, 2);
    out.Unsigned(uint16_t(value), 2);
}

void WriteColumn(Buffer& out, const Column& c, const Encoding& e) {
    out.Name(c.Name);
    out.Unsigned(e.Size, 2);
    out.Unsigned(e.Type, 2);
    out.Unsigned(c.Attributes, 2);
    // Must equal the number of properties written below, or a reader loses its place in the
    // metadata.
    out.Unsigned((e.Subtype ? 1 : 0) + (e.Width >= 0 ? 1 : 0) + (e.Decimals >= 0 ? 1 : 0), 2);
    if (e.Subtype) {
        // Text properties carry their NUL, as the observed "Autoinc" entry
        // with a length of 8 shows.
        const size_t length = std::strlen(e.Subtype) + 1;
        out.Name("SUBTYPE");
        out.Unsigned(2, 2);
        out.Unsigned(kText | kVariable, 2);
        out.Unsigned(length, 2);
        out.Bytes(e.Subtype, length);
    }
    if (e.Width >= 0)
        WriteIntegerProperty(out, "WIDTH", e.Width);
    if (e.Decimals >= 0)
        WriteIntegerProperty(out, "DECIMALS", e.Decimals);
}

// Packs the value in the layout DecodeBcd reads and fills the rest of the 34 bytes with zeros.
// Digits 125 with 1 place and a minus sign, -12.5, become 03 81 12 50 and zeros.
void WriteBcd(Buffer& out, const Bcd& bcd, const std::string& name) {
    if (bcd.Digits.size() > kMaxBcdDigits || bcd.Places > bcd.Digits.size())
        Fail("bad BCD value in column " + name);
    uint8_t packed[kBcdSize] = {};
    packed[0] = uint8_t(bcd.Digits.size());
    packed[1] = uint8_t(bcd.Places | (bcd.Negative ? 0x80 : 0));
    for (size_t i = 0; i < bcd.Digits.size(); ++i) {
        const char d = bcd.Digits[i];
        if (d < '0' || d > '9')
            Fail("bad BCD digit in column " + name);
        packed[2 + i / 2] |= uint8_t((d - '0') << (i % 2 == 0 ? 4 : 0));
    }
    out.Bytes(packed, sizeof packed);
}

void CheckRange(int64_t v, int64_t low, int64_t high, const std::string& name) {
    if (v < low || v > high)
        Fail("integer out of range in column " + name);
}

// Writes one non-null value. EncodingOf has tested the values with Fits, so std::get finds the
// type it asks for; e must be the encoding of this same column, since it fixes prefix and padding
// widths.
void WriteValue(Buffer& out, const Value& v, const Column& c, const Encoding& e) {
    switch (c.Kind) {
    case FieldKind::Text: {
        const std::string& s = std::get<std::string>(v);
        out.Unsigned(s.size(), e.Size);
        out.Bytes(s.data(), s.size());
        break;
    }
    case FieldKind::Memo:
    case FieldKind::Blob: {
        const std::string& s = std::get<std::string>(v);
        if (s.size() > 0xFFFFFFFFu)
            Fail("value too long in column " + c.Name);
        out.Unsigned(s.size(), 4);
        out.Bytes(s.data(), s.size());
        break;
    }
    case FieldKind::FixedText:
    case FieldKind::Bytes: {
        const std::string& s = std::get<std::string>(v);
        out.Bytes(s.data(), s.size());
        // Pads with zeros to the declared size. Nothing marks where the text ended, so ReadValue
        // hands the zeros back as part of it.
        for (size_t i = s.size(); i < e.Size; ++i)
            out.Unsigned(0, 1);
        break;
    }
    case FieldKind::WideText:
    case FieldKind::WideMemo: {
        const std::u16string& w = std::get<std::u16string>(v);
        if (w.size() > 0x7FFFFFFFu)
            Fail("value too long in column " + c.Name);
        out.Unsigned(w.size() * 2, e.Size);
        for (char16_t ch : w)
            out.Unsigned(ch, 2);
        break;
    }
    case FieldKind::Int8:
    case FieldKind::Int16:
    case FieldKind::Int32:
    case FieldKind::AutoInc: {
        const int64_t n = std::get<int64_t>(v);
        // One byte gives -128 to 127, two give -32768 to 32767. Past the check, cutting n to
        // e.Size bytes loses nothing: -2 in two bytes is FE FF.
        const int64_t high = (int64_t(1) << (e.Size * 8 - 1)) - 1;
        CheckRange(n, -high - 1, high, c.Name);
        out.Unsigned(uint64_t(n), e.Size);
        break;
    }
    // Kept apart because at 8 bytes the limit above would shift into the sign bit.
    case FieldKind::Int64:
        out.Unsigned(uint64_t(std::get<int64_t>(v)), 8);
        break;
    case FieldKind::UInt8:
    case FieldKind::UInt16:
    case FieldKind::UInt32: {
        const int64_t n = std::get<int64_t>(v);
        CheckRange(n, 0, (int64_t(1) << (e.Size * 8)) - 1, c.Name);
        out.Unsigned(uint64_t(n), e.Size);
        break;
    }
    case FieldKind::Boolean:
        out.Unsigned(std::get<bool>(v) ? 1 : 0, 2);
        break;
    case FieldKind::Float:
    case FieldKind::Currency:
        out.Bytes(&std::get<double>(v), 8);
        break;
    case FieldKind::DateTime:
        out.Bytes(&std::get<DateTime>(v).Milliseconds, 8);
        break;
    case FieldKind::Date:
        out.Unsigned(uint32_t(std::get<Date>(v).Day), 4);
        break;
    case FieldKind::Time:
        out.Unsigned(uint32_t(std::get<Time>(v).Millisecond), 4);
        break;
    case FieldKind::Bcd:
    case FieldKind::WideBcd:
        WriteBcd(out, std::get<Bcd>(v), c.Name);
        break;
    case FieldKind::Unknown:
        break; // refused by EncodingOf
    }
}

// Counts days from 0000-03-01 in the Gregorian calendar. Years are taken to start in March, so
// January and February belong to the year before and a leap day falls at the very end; the term
// with 153 then gives the days before a month. 0001-01-01 is day 306.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    // The calendar repeats after 400 years or 146097 days. Subtracting 399 first makes the
    // division round down for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

} // namespace

// Turns plain decimal text into digits and places. A minus may lead; plus signs, spaces, exponents
// and a second point throw. The text -12.50 gives digits 1250, places 2, negative.
Bcd BcdFromText(std::string_view text) {
    Bcd bcd;
    size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        bcd.Negative = true;
        ++i;
    }
    std::string whole, fraction;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '.' && !point)
            point = true;
        else if (ch >= '0' && ch <= '9')
            (point ? fraction : whole) += ch;
        else
            Fail("bad decimal text \"" + std::string(text) + "\"");
    }
    if (whole.empty() && fraction.empty())
        Fail("bad decimal text \"" + std::string(text) + "\"");
    // Leading zeros would count against the 64 digits. When there are zeros alone,
    // find_first_not_of gives npos and min erases the whole part: 007.50 leaves 7 and 50, 0.50
    // leaves just the 50.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    bcd.Digits = whole + fraction;
    if (bcd.Digits.size() > kMaxBcdDigits)
        Fail("more than 64 digits in \"" + std::string(text) + "\"");
    bcd.Places = uint8_t(fraction.size());
    return bcd;
}

// 0001-01-01 is day 1 and 2000-01-01 is day 730120. Impossible dates such as 30 February throw.
int32_t DayNumber(int year, int month, int day) {
    // The month test must come before DaysInMonth, which uses the month as an index into its
    // table.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        Fail("bad date " + std::to_string(year) + "-" + std::to_string(month) + "-" +
             std::to_string(day));
    return int32_t(DaysFromCivil(year, month, day) - DaysFromCivil(1, 1, 1) + 1);
}

// There is no range check: numbers below 1 give dates before 0001-01-01. For 730120, z is 730425,
// era 4, yoe 399 and doy 306, which gives 2000-01-01.
CivilDate DateOfDayNumber(int32_t dayNumber) {
    // Inverse of DaysFromCivil, counted from 0000-03-01.
    const int64_t z = int64_t(dayNumber) - 1 + DaysFromCivil(1, 1, 1);
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    CivilDate date;
    date.Day = int(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March: 0 is March, 9 December, 10 January. January and February move
    // the year up by one again.
    date.Month = int(mp < 10 ? mp + 3 : mp - 9);
    date.Year = int(yoe + era * 400 + (date.Month <= 2));
    return date;
}

// Day number 1 starts at 86400000 milliseconds, so 0001-01-01 00:00:01.500 is 86401500. Seconds
// stop at 59; a leap second is refused.
DateTime MakeDateTime(int year, int month, int day, int hour, int minute, int second,
                      int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999)
        Fail("bad time of day");
    const double ms = ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond;
    return DateTime{double(DayNumber(year, month, day)) * 86400000.0 + ms};
}

Column MakeColumn(std::string name, FieldKind kind, int width, int decimals) {
    Column c;
    c.Name = std::move(name);
    c.Kind = kind;
    c.Width = width;
    c.Decimals = decimals;
    return c;
}

// Compares with exact case and returns the first match when a name occurs twice. The pointer goes
// into Properties, so changing that vector can invalidate it.
const Property* DataPacket::FindProperty(std::string_view name) const {
    for (const Property& prop : Properties)
        if (prop.Name == name)
            return &prop;
    return nullptr;
}

// True when the property is present, unless its value consists of zero bytes: 01 00 is true, 00 00
// false, and an entry without a value counts as true.
bool DataPacket::NoResetCall() const {
    const Property* prop = FindProperty("NO_RESET_CALL");
    return prop &&
           (prop->Value.empty() || prop->Value.find_first_not_of('\0') != std::string::npos);
}

// Goes through header, column descriptors, dataset properties and records in that order and throws
// at the first thing that does not fit, so a caller gets a whole packet or none. Bytes after the
// last record are not looked at.
DataPacket ReadDataPacket(const uint8_t* data, size_t size) {
    if (!data || size < kHeaderLength)
        Fail("truncated header");
    if (std::memcmp(data, kSignature, sizeof kSignature) != 0)
        Fail("wrong signature");
    Cursor in(data, size);
    in.Seek(12, "truncated header");
    const uint16_t fieldCount = in.U16("truncated header");
    const int32_t recordCount = in.I32("truncated header");
    in.Seek(22, "truncated header");
    const uint16_t recordsAt = in.U16("truncated header");
    if (recordCount < 0)
        Fail("negative record count");

    DataPacket packet;
    for (uint16_t i = 0; i < fieldCount; ++i)
        packet.Columns.push_back(ReadColumn(in));
    const uint16_t propCount = in.U16("truncated dataset properties");
    for (uint16_t i = 0; i < propCount; ++i)
        packet.Properties.push_back(ReadProperty(in));
    if (recordsAt < in.Position())
        Fail("records start inside the metadata");
    in.Seek(recordsAt, "records start past the end");

    // Each record takes at least its prefix; a count that cannot fit is
    // refused before anything is allocated for it.
    const size_t mapBytes = (size_t(fieldCount) * 2 + 7) / 8;
    if (uint64_t(recordCount) * (1 + mapBytes) > in.Remaining())
        Fail("record count past the end");
    packet.Rows.reserve(size_t(recordCount));
    for (int32_t r = 0; r < recordCount; ++r) {
        in.Take(1, "truncated record"); // status: 0 on rows of an answer, not needed
        const uint8_t* map = in.Take(mapBytes, "truncated record");
        Row row;
        row.reserve(fieldCount);
        for (size_t f = 0; f < fieldCount; ++f) {
            // Four fields share a byte, the first in the lowest bits: field 5, counted from 0,
            // sits in byte 1, bits 2 and 3. Any pair but 00 means null, and no value bytes follow
            // for that field.
            const unsigned pair = (map[f / 4] >> ((f % 4) * 2)) & 3;
            row.push_back(pair != 0 ? Value(Null{}) : ReadValue(in, packet.Columns[f]));
        }
        packet.Rows.push_back(std::move(row));
    }
    return packet;
}

// Mirrors ReadDataPacket. The encodings are settled first, then header, metadata and records go
// out. Where the records start is not known until the metadata is written, so that offset is
// patched in afterwards.
std::vector<uint8_t> WriteDataPacket(const std::vector<Column>& columns,
                                     const std::vector<Row>& rows, const WriteOptions& options) {
    if (columns.size() > 0xFFFF)
        Fail("too many columns");
    if (rows.size() > size_t(std::numeric_limits<int32_t>::max()))
        Fail("too many rows");
    // Must run before EncodingOf, which indexes each row by column.
    for (const Row& row : rows)
        if (row.size() != columns.size())
            Fail("row with " + std::to_string(row.size()) + " values for " +
                 std::to_string(columns.size()) + " columns");
    std::vector<Encoding> encodings;
    for (size_t i = 0; i < columns.size(); ++i)
        encodings.push_back(EncodingOf(columns[i], rows, i));

    Buffer out;
    out.Bytes(kSignature, sizeof kSignature);
    out.Unsigned(1, 4);
    out.Unsigned(kHeaderLength, 4);
    out.Unsigned(columns.size(), 2);
    out.Unsigned(rows.size(), 4);
    out.Unsigned(3, 4);
    out.Unsigned(0, 2); // offset of the records, patched below
    for (size_t i = 0; i < columns.size(); ++i)
        WriteColumn(out, columns[i], encodings[i]);
    out.Unsigned(options.NoResetCall ? 1 : 0, 2);
    if (options.NoResetCall) {
        out.Name("NO_RESET_CALL");
        out.Unsigned(2, 2);
        out.Unsigned(kBoolean, 2);
        out.Unsigned(1, 2);
    }
    // The header has 16 bits for the offset of the records, which begin right where the metadata
    // ends.
    if (out.Size() > 0xFFFF)
        Fail("metadata longer than 65535 bytes");
    out.Patch16(22, uint16_t(out.Size()));

    // Two bits per column, rounded up to whole bytes: 5 columns take 10 bits, so 2 bytes.
    const size_t mapBytes = (columns.size() * 2 + 7) / 8;
    std::vector<uint8_t> map(mapBytes);
    for (const Row& row : rows) {
        std::fill(map.begin(), map.end(), 0);
        // A null sets its pair to 01, so a row whose column 2 alone is null has 0x10 in the first
        // byte.
        for (size_t f = 0; f < columns.size(); ++f)
            if (IsNull(row[f]))
                map[f / 4] |= uint8_t(1 << ((f % 4) * 2));
        out.Unsigned(0, 1);
        out.Bytes(map.data(), map.size());
        // Values follow in column order with nothing between them. A null leaves no bytes, so this
        // test must agree with the map, or a reader takes the next value for the wrong column.
        for (size_t f = 0; f < columns.size(); ++f)
            if (!IsNull(row[f]))
                WriteValue(out, row[f], columns[f], encodings[f]);
    }
    return out.Take();
}

} // namespace remote
