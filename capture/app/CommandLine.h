#pragma once
// The capture program's command line: "<language>;<storage folder>".

#include "platform/text/JoinedArguments.h"

#include <string>
#include <string_view>
#include <vector>

namespace pell {

class CAppContext;
class CUIConfig;

// Splits at each ";" from left to right. Splitting stops when the remaining text
// starts with ";": that text, ";" included, is the last field. There is always at
// least one field ("" gives one empty field).
std::vector<std::string> SplitCommandLine(std::string_view tail);

// The language file for a locale when the command line names none: Chinese locales
// keep the built-in Chinese texts (empty name), every other locale gets "English".
// The locale is the first set of LC_ALL, LC_MESSAGES and LANG (null or empty: unset).
std::string LanguageForLocale(const char* lcAll, const char* lcMessages, const char* lang);
// The same for this process's environment.
std::string LanguageForLocale();

// Loads the UI language named by field 1 (when it is empty, the language of the
// user's locale, LanguageForLocale, over the built-in texts), takes the storage
// folder from field 2 when it is not empty (one trailing "/" removed, cut before a
// ";"), and falls back to the documents folder when FilePath does not exist.
void ApplyCommandLine(std::string_view tail, CAppContext& context, CUIConfig& texts);

}  // namespace pell
