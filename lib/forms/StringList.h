// TStringList: an ordered list of byte texts, readable and settable as one
// text whose lines end at CR LF, CR or LF.
#pragma once

#include <string>
#include <vector>

namespace forms {

class TStringList {
public:
    int Count() const { return static_cast<int>(lines_.size()); }
    // Raises EStringListError "List index out of bounds (%d)" outside 0..Count-1.
    const std::string& Strings(int index) const;
    void Add(const std::string& line) { lines_.push_back(line); }
    void Clear() { lines_.clear(); }
    const std::vector<std::string>& Lines() const { return lines_; }

    // Every line followed by CR LF.
    std::string Text() const;
    // Replaces the lines; a last line without its line break still counts.
    void SetText(const std::string& text);

private:
    std::vector<std::string> lines_;
};

} // namespace forms
