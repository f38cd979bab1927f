#pragma once
// The glyph templates kept between runs. Rendering them from the installed faces takes
// about two seconds, and the card tool reads one card a run, so every card would pay
// it. The cache file holds the templates with a key naming what they were made from
// (the character list and each face's file, size and time); a file with another key,
// of the wrong size or unreadable is ignored, and the templates are rendered anew.

#include <opencv2/core/mat.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pell::cardsdk {

// The templates, one row each: the character, the height of its ink as a share of its
// face's tall characters, whether it is a whole character, and its shape (CV_32F).
struct GlyphTemplateRows {
    std::vector<char32_t> chars;
    std::vector<float> heights;
    std::vector<char> whole;
    cv::Mat shapes;
};

// $XDG_CACHE_HOME/pellcapdesk/glyph-templates, else ~/.cache/pellcapdesk/…; empty when
// the user has neither.
std::filesystem::path GlyphTemplateCacheFile();

// Reads `file` into `rows` when it was written with `key` and is whole; false (rows
// untouched) otherwise.
bool LoadGlyphTemplates(const std::filesystem::path& file, std::string_view key, GlyphTemplateRows& rows);

// Writes `rows` with `key` to `file`, creating its folder; the file is replaced only
// when complete. False when it cannot be written (the templates are then made again
// by the next run).
bool SaveGlyphTemplates(const std::filesystem::path& file, std::string_view key, const GlyphTemplateRows& rows);

}  // namespace pell::cardsdk
