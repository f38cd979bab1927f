#pragma once
// Character accuracy of recognised text against the text that was rendered.

#include <QString>

#include <cstdint>
#include <vector>

namespace pell {

// 1 - (edit distance / reference length) over the characters of both texts with
// white space left out, at least 0. 1 for two empty texts.
double CharacterAccuracy(const QString& reference, const QString& recognised);

// The codes of recognised characters as text; code 0 (nothing read) is left out.
QString TextOfCodes(const uint16_t* codes, int count);

// The text of the lines joined without separators.
QString JoinLines(const std::vector<QString>& lines);

}  // namespace pell
