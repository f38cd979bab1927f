#pragma once
// A second, independent kind of generated identity: rare and compound surnames, given
// names with uncommon characters (many of them outside the recogniser's character set),
// names of minority nationalities joined by "·", and long addresses of real provinces,
// prefectures and counties down to town, village, group, building and room, with
// hyphenated house numbers and the rarer characters of place names. The same seed always gives the
// same identities.

#include "bench/cardgen/RandomCard.h"

#include <random>

namespace pell::cardgen {

class CVariedCard {
public:
    explicit CVariedCard(unsigned seed) : rng_(seed) {}
    CardIdentity Next();
    std::mt19937& Rng() { return rng_; }

private:
    std::mt19937 rng_;
};

}  // namespace pell::cardgen
