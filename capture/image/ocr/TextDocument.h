#pragma once
// Documents of recognised text: plain UTF-8 text, and the Rich Text Format document
// that word processors open under a ".doc" name.

#include "capture/image/pdf/PageText.h"

#include <string>
#include <vector>

namespace pell {

// The pages' text as RTF: one paragraph per line, a page break between pages.
// Characters outside ASCII are written as Unicode escapes, so Chinese survives
// whatever code page the reader assumes.
std::string RtfDocument(const std::vector<PageText>& pages);

// The pages' text as plain UTF-8 lines, a form feed between pages.
std::string PlainTextDocument(const std::vector<PageText>& pages);

}  // namespace pell
