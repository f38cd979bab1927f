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

// Loads the UI language named by field 1 (also when it is empty), takes the storage
// folder from field 2 when it is not empty (one trailing "/" removed, cut before a
// ";"), and falls back to the documents folder when FilePath does not exist.
void ApplyCommandLine(std::string_view tail, CAppContext& context, CUIConfig& texts);

}  // namespace pell
