#pragma once
// Random identities for generated test cards: names, nationality, birth date,
// address, an ID number with a valid check character, issuing authority and validity.
// The same seed always gives the same cards.

#include <random>
#include <string>

namespace pell::cardgen {

struct CardIdentity {
    std::string name, sex, nation, address, idNumber;
    int birthYear = 0, birthMonth = 0, birthDay = 0;
    std::string authority, validFrom, validTo;  // "YYYY.MM.DD"; validTo may be "长期"
};

// Fills the card's validity: a first day in `firstYear` … `lastYear`, valid for 5, 10 or
// 20 years or for good ("长期").
void RandomValidity(std::mt19937& rng, int firstYear, int lastYear, CardIdentity& card);

class CRandomCard {
public:
    explicit CRandomCard(unsigned seed) : rng_(seed) {}
    CardIdentity Next();
    std::mt19937& Rng() { return rng_; }

private:
    std::mt19937 rng_;
};

}  // namespace pell::cardgen
