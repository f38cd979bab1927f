#pragma once
// Turns the card SDK's 5440-byte result record into card fields: the front when the
// name slot holds a text, else the back. Texts are taken from the locale's codeset.

#include "cardtool/core/CardData.h"

namespace pell::cardtool {

// Fills the fields of the side the record holds and sets `card.front`; other fields
// are left as they are.
void DecodeCardRecord(const char* record, CardData& card);

}  // namespace pell::cardtool
