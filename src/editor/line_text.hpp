// Small helpers on the text of one document line, shared by the typing and formatting rules.
#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "editor/line_store.hpp"

namespace editor {

// The string index of a column (columns count from 1).
inline std::size_t ColIndex(int col) { return static_cast<std::size_t>(col - 1); }

inline bool IsBlank(char ch) { return ch == ' '; }

inline int NonBlankCount(std::string_view text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char ch) { return !IsBlank(ch); }));
}

// The line up to its last character that counts as text (see TextLength).
inline std::string TextPart(std::string_view line) {
  return std::string(line.substr(0, static_cast<std::size_t>(TextLength(line))));
}

}  // namespace editor
