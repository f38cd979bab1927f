#pragma once
// Font families named by the card's layout ("微软雅黑", a Windows face) mapped through
// fontconfig to an installed face that covers Simplified Chinese.

#include <string>

namespace pell::cardtool {

// The family fontconfig offers for `family` when Chinese text is to be shown; the
// best Chinese sans-serif face when that offer lacks Chinese; empty when no
// installed face covers Chinese.
std::string MatchChineseFamily(const std::string& family);

}  // namespace pell::cardtool
