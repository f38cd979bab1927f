#pragma once
// Scripts written without spaces between their characters (Chinese, Japanese, Korean).

#include <string>

namespace pell {

// True when the last character of `before` and the first of `after` are both of such a
// script, so that the two stand together without a space.
bool JoinsWithoutSpace(const std::string& before, const std::string& after);

}  // namespace pell
