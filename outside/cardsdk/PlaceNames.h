#pragma once
// The start of a card address is its province, prefecture and county, names the
// character recogniser often gets one character wrong in — and some of whose
// characters it cannot produce at all. CorrectPlaceNames matches those names against
// the administrative divisions of the mainland (data/places.txt, built into the
// library) and puts the division's own spelling in place of a misread one.

#include <functional>
#include <string>
#include <string_view>

namespace pell::cardsdk {

// `address` (UTF-8) with its leading division names corrected: level by level
// (province, then a prefecture of it or a county directly under it, then a county of
// that prefecture), a name that is not a division of its parent is replaced by the one
// division of that parent it differs from least — in at most one character of a name
// of up to three, two of up to five and three of longer ones, always ending in the
// same character (省, 市, 区, 县 …). A difference costs less where the division's
// character is one that `readable` says the recogniser cannot produce, and less again
// where `alike` (when given) says the picture of the address's character at that
// position looks like the division's. `home`, the first six digits of the holder's
// valid ID number (empty when there is none), names the county the holder was
// registered in, which most addresses lie in: of equally near divisions the home one is
// taken, and the home's names may differ in one character more. Where two divisions
// are equally near otherwise, or none is near, the rest stays as read.
std::string CorrectPlaceNames(std::string_view address, const std::function<bool(char32_t)>& readable,
                              const std::function<bool(size_t, char32_t)>& alike = {},
                              std::string_view home = {});

// How many levels of divisions `address` (UTF-8) begins with, spelt as they are: 0 (no
// province), 1 (a province), 2 (and a prefecture of it) or 3 (and a county of that
// prefecture, or one directly under the province).
int DivisionLevels(std::string_view address);

// `authority` (UTF-8, Chinese characters only) put right as the issuing authority of
// a card is printed: "<prefecture>公安局<county>分局" (a province-level city stands for
// the prefecture) or "<county>公安局". The county must lie in the prefecture, which
// decides between names equally near either alone; a name spelt as a division is kept,
// and a misread one is replaced by the one division that is nearest within the bounds
// CorrectPlaceNames keeps (one more where its partner is spelt as it is). One misread or
// lost character of "公安局" and of "分局" is put back with them. Anything that does not
// parse so stays as read. `readable` and `alike` (positions in `authority`) weigh the
// differences as in CorrectPlaceNames.
std::string CorrectAuthority(std::string_view authority, const std::function<bool(char32_t)>& readable,
                             const std::function<bool(size_t, char32_t)>& alike = {});

// Whether `authority` (UTF-8) is spelt as the bureau of divisions: "<prefecture>公安局
// <county>分局" (a province may stand first; the county may lie elsewhere) or
// "<county or prefecture>公安局".
bool IsBureauOfDivisions(std::string_view authority);

}  // namespace pell::cardsdk
