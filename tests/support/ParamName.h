#pragma once
// Names for the cases of value-parameterised tests, so that CTest lists and
// reports a case by what it tries rather than by its bytes.

#include <cctype>
#include <cstddef>
#include <string>

namespace testsupport {

// The case's index, then the letters and digits of text with every other run
// of characters between them turned into one '_' ("empty" for an empty
// text, "other" for one without letters or digits). The index
// keeps apart texts that differ only in punctuation.
inline std::string ParamName(std::size_t index, const std::string& text) {
    std::string name = std::to_string(index) + "_";
    bool gap = false;
    for (const char ch : text) {
        if (std::isalnum(static_cast<unsigned char>(ch)) != 0) {
            if (gap && name.back() != '_')
                name += '_';
            name += ch;
            gap = false;
        } else {
            gap = true;
        }
    }
    if (name.back() == '_')
        name += text.empty() ? "empty" : "other";
    return name;
}

} // namespace testsupport
