/*
 * Asks fontconfig for a font family that can show Simplified Chinese. MatchChineseFamily tries the
 * requested family first and then the generic sans-serif, with MatchCovering checking whether the
 * font offered really covers the language.
 */
#include "cardtool/core/FontMatch.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace pell::cardtool {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

const FcChar8* Chinese() { return reinterpret_cast<const FcChar8*>("zh-cn"); }

// The family of fontconfig's best match for `family` with Chinese wanted, if that
// match covers Chinese.
std::string MatchCovering(const char* family)
{
    Pattern pattern(FcPatternCreate());
    if (!pattern)
        return {};
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pattern.get(), FC_LANG, Chinese());
    // Configuration rules and defaults must be applied before FcFontMatch, which expects a
    // completed pattern.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match)
        return {};
    // Both pointers refer to data owned by the match, so the name is copied into the returned
    // string before the match is destroyed.
    FcLangSet* langs = nullptr;
    FcChar8* name = nullptr;
    // Fontconfig offers its nearest font even without Chinese, hence this check. Only an exact
    // language match counts; coverage of another territory's Chinese is not enough.
    if (FcPatternGetLangSet(match.get(), FC_LANG, 0, &langs) != FcResultMatch ||
        FcLangSetHasLang(langs, Chinese()) != FcLangEqual ||
        FcPatternGetString(match.get(), FC_FAMILY, 0, &name) != FcResultMatch)
        return {};
    return reinterpret_cast<const char*>(name);
}

}  // namespace

std::string MatchChineseFamily(const std::string& family)
{
    if (!FcInit())
        return {};
    std::string found = MatchCovering(family.c_str());
    if (found.empty())
        found = MatchCovering("sans-serif");
    return found;
}

}  // namespace pell::cardtool
