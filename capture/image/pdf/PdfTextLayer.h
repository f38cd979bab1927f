#pragma once
// The invisible text layer of a page: every recognised word is drawn in text render
// mode 3 (neither filled nor stroked) on its box, in a font whose characters are the
// Unicode code units themselves (two-byte CIDs) and carry a ToUnicode map, so that text
// extraction and a viewer's search find the words where they are printed. The font has
// no visible glyphs: each character is a blank half-em box, stretched per word to the
// word's width.

#include "capture/image/pdf/PageText.h"

#include <string>

namespace pell {

class CPdfFile;

// Name of the font in a page's resources.
inline constexpr const char* kTextLayerFontName = "/FText";

// Content-stream operators that place `text` on a page of `pageHeight` points whose
// picture has `pointsPerPixelX` × `pointsPerPixelY` points per pixel. Empty when the
// text has no word.
std::string TextLayerOperators(const PageText& text, double pointsPerPixelX, double pointsPerPixelY,
                               double pageHeight);

// Writes the font objects into `file`; the number of the font to name in a page's
// resources, 0 when writing failed.
int WriteTextLayerFont(CPdfFile& file);

}  // namespace pell
