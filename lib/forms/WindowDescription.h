// The window description: a readable text that lists a window's components,
// their settings and their event bindings, nested as the controls are.
//
//   object FormDravelin: TFormDravelin      # a comment runs to the line's end
//     Left = 718
//     Caption = "\u6B77\u53F2"              # texts are UTF-16; \uXXXX, \\ and \" escapes
//     Font.Name = "MS Sans Serif"           # dotted names reach nested settings
//     BorderIcons = []                      # a set of identifiers
//     LinkInfo = ("Quendal" "DdeServerSale") # a list of texts
//     CompressedData = {789C...}            # bytes in hex, may span lines
//     OnShow = FormShow                     # identifiers: names, enums, True/False
//     object Panel1: TPanel
//     end
//   end
//
// Parsing is portable; the Win32 loader turns the result into components.
#pragma once

#include <string>
#include <vector>

namespace forms::description {

struct Value {
    enum class Kind { Integer, String, Identifier, Set, Strings, Binary };
    Kind kind = Kind::Integer;
    long long integer = 0;
    std::u16string text;               // String
    std::string identifier;            // Identifier
    std::vector<std::string> set;      // Set
    std::vector<std::u16string> texts; // Strings
    std::string bytes;                 // Binary
};

struct Property {
    std::string name;
    Value value;
    int line = 0;
};

struct Object {
    std::string name;
    std::string className;
    std::vector<Property> properties;
    std::vector<Object> children;
    int line = 0;
};

// Reads one top-level object. Raises EReadError naming the line on any fault.
Object Parse(const std::string& text);

// Human-readable kind, for error messages ("an integer", "a text", ...).
const char* KindName(Value::Kind kind);

} // namespace forms::description
