#pragma once
// The card fields the tool holds after reading one side, as UTF-8 texts.

#include "cardtool/core/CardLayout.h"

#include <string>

namespace pell::cardtool {

struct CardData {
    std::string name, sex, nation;
    std::string year, month, day;  // decimal, no leading zeros
    std::string address, idNumber;
    std::string authority, validity;  // back side; validity is start + "--" + end
    bool front = true;                // the side that was read
    std::string outputFolder;         // folder of the input picture, ending in '/'
    std::string portraitCopy;         // full path of the written portrait copy (front)
};

// The text of a field item (empty for the portrait).
const std::string& FieldText(const CardData& card, CardItem item);

}  // namespace pell::cardtool
