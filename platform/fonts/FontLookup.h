#pragma once
// Font file lookup through fontconfig.
//
// Family names are resolved the way a desktop resolves them: fontconfig's own
// substitution rules, preferring faces that cover Simplified Chinese. Windows face
// names of Chinese documents ("宋体", "SimSun", "微软雅黑", "黑体", …) that are not
// installed map to an installed face of the same style (Ming/Song or Hei), so text
// written for those faces still renders with every character present.

#include <string>
#include <string_view>
#include <vector>

namespace pell {

struct FontFile {
    std::string path;    // font file on disk; empty when nothing matched
    int index = 0;       // face index inside a collection (.ttc)
    std::string family;  // first family name of the matched face
};

// The face fontconfig picks for `family` (an empty name picks the default face),
// preferring faces with Simplified Chinese coverage.
FontFile MatchFontFamily(std::string_view family);

// The face to take characters from that `primary` lacks: a sans-serif face with
// Simplified Chinese coverage.
FontFile FallbackFontFile();

// Family names of the installed scalable faces covering Simplified Chinese
// (fontconfig language "zh-cn"), sorted and without duplicates.
std::vector<std::string> ChineseFontFamilies();

}  // namespace pell
