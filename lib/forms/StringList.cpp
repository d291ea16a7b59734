/*
 * Keeps lines in a vector and converts them to and from a single text.
 */
#include "lib/forms/StringList.h"

#include "lib/forms/Exceptions.h"

namespace forms {

const std::string& TStringList::Strings(int index) const {
    if (index < 0 || index >= Count())
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    return lines_[static_cast<size_t>(index)];
}

std::string TStringList::Text() const {
    std::string text;
    for (const std::string& line : lines_)
        text += line + "\r\n";
    return text;
}

void TStringList::SetText(const std::string& text) {
    lines_.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        // Two breaks in a row give an empty line: "a\n\nb" becomes "a", "", "b".
        if (end == std::string::npos) {
            lines_.push_back(text.substr(start));
            break;
        }
        lines_.push_back(text.substr(start, end - start));
        start = end + 1;
        // CR LF counts as one break, so the LF is skipped too. For "a\r\n" start then reaches the
        // end, and no empty last line is added.
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
}

} // namespace forms
