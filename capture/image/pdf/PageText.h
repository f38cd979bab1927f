#pragma once
// Recognised text of one page, as the PDF writer places it over the picture: lines
// in reading order, each with its words. Coordinates are pixels of the page picture,
// origin at its top-left corner, right and bottom exclusive.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pell {

struct TextWord {
    std::string utf8;
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct TextLine {
    std::vector<TextWord> words;
    int top = 0;       // the line's highest ink
    int baseline = 0;  // where its letters stand
    int bottom = 0;    // its lowest ink (descenders)
};

struct PageText {
    std::vector<TextLine> lines;
    bool Empty() const
    {
        for (const TextLine& line : lines)
            if (!line.words.empty())
                return false;
        return true;
    }
};

// A page picture, rows top-down, borrowed for one call: 8-bit grey, or with `bits`
// 1 packed black and white rows (most significant bit first, 1 = white).
struct GreyPageView {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    size_t stride = 0;
    int xDpi = 0;  // 0 when unknown
    int yDpi = 0;
    int bits = 8;
};

// Reads the text of a page for the PDF writer's text layer.
class IPageTextSource {
public:
    virtual ~IPageTextSource() = default;
    // The text of `page`; an empty text when the page holds none or cannot be read.
    virtual PageText ReadPageText(const GreyPageView& page) = 0;
};

}  // namespace pell
