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

// Texts of controls and messages that have no entry in the table above: captions
// of the settings pages, names of the picture buttons, later messages. A language
// file may hold them anywhere under its root; each is looked up on its own.
std::span<const UITextEntry> BuiltInExtraUITexts();

// The stamp colour name; it has no key and no language-file entry.
inline constexpr std::string_view kStampColorName = "印章";

}  // namespace pell
