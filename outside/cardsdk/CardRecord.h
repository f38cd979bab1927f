#pragma once
// Fills the 5440-byte result record of RecogniseAll from a card reading, texts
// converted to the locale's codeset (UnisDll32.h gives the slot table).

#include "outside/cardsdk/CardRecogniser.h"

namespace pell::cardsdk {

void FillRecord(const CardReading& reading, char* record);

}  // namespace pell::cardsdk
