#pragma once
// The 56 nationalities printed on resident identity cards, and the snapping of a
// recognised text to the nearest of them.

#include <span>
#include <string>
#include <string_view>

namespace pell::cardsdk {

std::span<const std::string_view> Nations();
// The nationality sharing most characters with `recognised` (ties: the shorter
// name); `recognised` itself when it shares none with any.
std::string NearestNation(std::string_view recognised);

}  // namespace pell::cardsdk
