#pragma once
// Symbols that read as a valid symbol after a half or quarter turn.

#include <cstdint>

namespace pell {

// True for symbols whose turned glyph is itself a symbol (o, s, x, z, l, n/u, p/d,
// b/q, 6/9, 0, 8, 一, 口, 田 …): a reading of one of them says nothing about which
// way up the text stands.
bool ReadsValidWhenTurned(uint32_t codePoint);
// The same for a half turn alone: what a word's letters must all be for the word
// turned upside down to read as letters again.
bool ReadsValidWhenHalfTurned(uint32_t codePoint);

}  // namespace pell
