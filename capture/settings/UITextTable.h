#pragma once
// The built-in user-interface texts: one (key, Chinese text) entry per text of the
// language files, in the order the language files are searched.

#include <span>
#include <string_view>

namespace pell {

struct UITextEntry {
    std::string_view Key;
    std::string_view Text;
};

std::span<const UITextEntry> BuiltInUITexts();

// The stamp colour name; it has no key and no language-file entry.
inline constexpr std::string_view kStampColorName = "印章";

}  // namespace pell
