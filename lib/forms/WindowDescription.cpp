// Recursive-descent reader of the window description text.
#include "lib/forms/WindowDescription.h"

#include <cctype>

#include "lib/forms/Exceptions.h"

namespace forms::description {

namespace {

// A single cursor over the text: pos_ is the next unread character and line_ the line it stands
// on. The two agree because line breaks are passed in SkipBlanks alone: names and numbers hold
// none, ReadString refuses one, and ReadHex skips blanks before each digit. A new reader that
// steps over a line break elsewhere would make later errors name the wrong line.
class Reader {
public:
    // Only a reference is kept, so the text must outlive the reader; Parse meets this by using the
    // reader within one expression.
    explicit Reader(const std::string& text) : text_(text) {}

    Object ReadTop() {
        Object top = ReadObject();
        SkipBlanks();
        if (pos_ != text_.size())
            Fail("text after the last \"end\"");
        return top;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw EReadError("Window description, line " + std::to_string(line_) + ": " + what);
    }

    void SkipBlanks() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (c == '#') {
                while (pos_ < text_.size() && text_[pos_] != '\n')
                    ++pos_;
            } else {
                break;
            }
        }
    }

    bool AtEnd() {
        SkipBlanks();
        return pos_ >= text_.size();
    }

    // At the end it gives a NUL, which matches no expected character and starts no name or value,
    // so callers fail with their own message instead of reading past the text.
    char Peek() { return AtEnd() ? '\0' : text_[pos_]; }

    void Expect(char c) {
        if (Peek() != c)
            Fail(std::string("'") + c + "' expected");
        ++pos_;
    }

    static bool IsNameStart(char c) {
        return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
    }
    static bool IsNameChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    }

    std::string ReadName() {
        if (!IsNameStart(Peek()))
            Fail("name expected");
        size_t start = pos_;
        while (pos_ < text_.size() && IsNameChar(text_[pos_]))
            ++pos_;
        return text_.substr(start, pos_ - start);
    }

    // A property name may be dotted (Font.Name).
    std::string ReadPropertyName() {
        std::string name = ReadName();
        while (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            name += '.';
            name += ReadName();
        }
        return name;
    }

    Object ReadObject() {
        // Blanks go first so that the line recorded is the one with the word "object", not the one
        // where the previous item ended.
        SkipBlanks();
        Object object;
        object.line = line_;
        if (ReadName() != "object")
            Fail("\"object\" expected");
        object.name = ReadName();
        Expect(':');
        object.className = ReadName();
        for (;;) {
            if (AtEnd())
                Fail("\"end\" of " + object.name + " missing");
            // AtEnd has skipped blanks, so the mark is the start of the word. A nested object is
            // recognised only after its first word is read, so both position and line go back
            // there and the nested call reads "object" itself.
            size_t mark = pos_;
            int markLine = line_;
            std::string word = ReadPropertyName();
            if (word == "end")
                return object;
            if (word == "object") {
                pos_ = mark;
                line_ = markLine;
                object.children.push_back(ReadObject());
                continue;
            }
            Property property;
            property.name = word;
            property.line = markLine;
            Expect('=');
            property.value = ReadValue();
            // Names are compared exactly, dotted part included: Font.Name and Font.Size may stand
            // together, a second Font.Name fails.
            for (const Property& p : object.properties)
                if (p.name == property.name)
                    Fail(property.name + " set twice");
            object.properties.push_back(std::move(property));
        }
    }

    // The first character alone decides the kind, and only the member belonging to that kind is
    // filled.
    Value ReadValue() {
        Value value;
        char c = Peek();
        if (c == '"') {
            value.kind = Value::Kind::String;
            value.text = ReadString();
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            value.kind = Value::Kind::Integer;
            value.integer = ReadInteger();
        } else if (c == '[') {
            value.kind = Value::Kind::Set;
            ++pos_;
            while (Peek() != ']') {
                // A comma is required before each name but the first, so [] and [a, b] are read
                // while [a b] and [a,] fail.
                if (!value.set.empty())
                    Expect(',');
                value.set.push_back(ReadName());
            }
            ++pos_;
        } else if (c == '(') {
            value.kind = Value::Kind::Strings;
            ++pos_;
            // ReadString demands an opening quote, so a list that is never closed fails there at
            // the end of the text instead of looping.
            while (Peek() != ')')
                value.texts.push_back(ReadString());
            ++pos_;
        } else if (c == '{') {
            value.kind = Value::Kind::Binary;
            ++pos_;
            value.bytes = ReadHex();
        } else if (IsNameStart(c)) {
            value.kind = Value::Kind::Identifier;
            value.identifier = ReadName();
        } else {
            Fail("value expected");
        }
        return value;
    }

    long long ReadInteger() {
        bool negative = text_[pos_] == '-';
        if (negative)
            ++pos_;
        if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_])))
            Fail("digit expected");
        long long n = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            n = n * 10 + (text_[pos_++] - '0');
            // Checked at each digit, so n stays far below overflow however many digits follow. The
            // bound is one above the 32-bit maximum because the sign is applied later: -2147483648
            // passes, while 2147483648 gets through here and is refused by the check after the
            // loop.
            if (n > 0x7FFFFFFFLL + 1)
                Fail("integer out of range");
        }
        n = negative ? -n : n;
        if (n > 0x7FFFFFFFLL)
            Fail("integer out of range");
        return n;
    }

    static int HexDigit(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    std::u16string ReadString() {
        Expect('"');
        std::u16string out;
        for (;;) {
            if (pos_ >= text_.size() || text_[pos_] == '\n')
                Fail("text not closed");
            char c = text_[pos_++];
            if (c == '"')
                return out;
            if (static_cast<unsigned char>(c) >= 0x80)
                Fail("non-ASCII byte in a text: write it as \\uXXXX");
            if (c != '\\') {
                out += static_cast<char16_t>(c);
                continue;
            }
            char e = pos_ < text_.size() ? text_[pos_++] : '\0';
            if (e == '\\' || e == '"') {
                out += static_cast<char16_t>(e);
            } else if (e == 'u') {
                unsigned code = 0;
                for (int i = 0; i < 4; ++i) {
                    int d = pos_ < text_.size() ? HexDigit(text_[pos_]) : -1;
                    if (d < 0)
                        Fail("\\u needs four hex digits");
                    code = code * 16 + static_cast<unsigned>(d);
                    ++pos_;
                }
                out += static_cast<char16_t>(code);
            } else {
                Fail("unknown escape in a text");
            }
        }
    }

    std::string ReadHex() {
        std::string bytes;
        int high = -1;
        for (;;) {
            // Blanks and comments may stand between any two digits, even within a byte.
            if (AtEnd())
                Fail("'}' missing");
            char c = text_[pos_++];
            if (c == '}')
                break;
            int d = HexDigit(c);
            if (d < 0)
                Fail("hex digit expected");
            // Digits are paired as they come: 7 is kept in high, then 8 makes 7 * 16 + 8 = 0x78. A
            // high of -1 means no half byte is waiting; one left over at the brace is an error.
            if (high < 0) {
                high = d;
            } else {
                bytes += static_cast<char>(high * 16 + d);
                high = -1;
            }
        }
        if (high >= 0)
            Fail("odd number of hex digits");
        return bytes;
    }

    const std::string& text_;
    size_t pos_ = 0;
    int line_ = 1;
};

} // namespace

Object Parse(const std::string& text) {
    return Reader(text).ReadTop();
}

const char* KindName(Value::Kind kind) {
    switch (kind) {
    case Value::Kind::Integer:
        return "an integer";
    case Value::Kind::String:
        return "a text";
    case Value::Kind::Identifier:
        return "a name";
    case Value::Kind::Set:
        return "a set";
    case Value::Kind::Strings:
        return "a list of texts";
    case Value::Kind::Binary:
        return "binary data";
    }
    return "a value";
}

} // namespace forms::description
