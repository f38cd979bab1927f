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

// The second set, or a third drawn from lists that share no rare character, region,
// town or street with the second's (a check that what works on one is not tuned to it).
enum class IdentitySet { Second, Third };

class CVariedCard {
public:
    explicit CVariedCard(unsigned seed, IdentitySet set = IdentitySet::Second);
    CardIdentity Next();
    std::mt19937& Rng() { return rng_; }

private:
    std::mt19937 rng_;
    IdentitySet set_;
};

}  // namespace pell::cardgen
