#pragma once
// The colour types offered for saving and the conversion each one selects. A colour
// type is recognised by its text (the UI text of the current language), not by its
// position in the list.

#include "capture/app/AppContext.h"
#include "capture/settings/UIConfig.h"
#include "platform/picture/Picture.h"

#include <string>
#include <vector>

namespace pell {

enum class ColourConversion {
    None,          // colour: the picture stays as it is
    Grey,          // 8-bit grey
    BlackAndWhite, // adaptive threshold, then 1 bit
    Stamp,         // black-and-white with red seals
};

// The texts of the colour-type list: colour; grey when SupportGray; black-and-white.
std::vector<std::string> ColourTypeList(const CAppContext& context, const CUIConfig& texts);

// The conversion selected by entry `index` of `list`; None for an index outside it.
ColourConversion SelectColourConversion(const std::vector<std::string>& list, int index, const CUIConfig& texts);

// Runs the conversion on the working image (24-bit for every conversion but None).
void ConvertColourType(CPicture& picture, ColourConversion conversion);

}  // namespace pell
