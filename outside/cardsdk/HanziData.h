#pragma once
// The Chinese characters names and addresses are printed in, as built into the library
// from data/hanzi.txt (made by data/make_hanzi.sh): the 2013 table of general
// standard characters and GB 2312, UTF-8, in lines of 64.

#include <string_view>

namespace pell::cardsdk {

extern const std::string_view kHanzi;

}  // namespace pell::cardsdk
