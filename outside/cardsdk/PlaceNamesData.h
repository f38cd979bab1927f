#pragma once
// The administrative divisions of the mainland as built into the library from
// data/places.txt: one line a prefecture — province, prefecture ("-" for the counties
// directly under the province) and its counties as name/six-digit code, separated by
// spaces. Source: the statistical division codes of 2023 as published in the npm
// package china-division 2.7.0 (WTFPL); data/make_places.py makes the file from it.

#include <string_view>

namespace pell::cardsdk {

extern const std::string_view kPlaceNames;

}  // namespace pell::cardsdk
