/*
 * Finds the font file that best suits a family name and lists the families covering Simplified
 * Chinese, both through fontconfig's current configuration. A lookup builds a pattern from the
 * name, appends substitutes for known Windows faces and gives it to MatchPattern, which adds
 * language and scalability, lets fontconfig complete the pattern and copies the details of the
 * best match.
 */
#include "platform/fonts/FontLookup.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <memory>

namespace pell {
namespace {

// unique_ptr calls its deleter only for a non-null pointer, so these deleters need no test of
// their own.
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;
using ObjectSetPtr = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;

const FcChar8* AsFc(const char* s) { return reinterpret_cast<const FcChar8*>(s); }

struct StyleAlias {
    const char* name;
    std::array<const char*, 3> preferred;  // tried in order after the name itself
};

// Windows Chinese face names and the installed families of the same style.
constexpr StyleAlias kAliases[] = {
    {"宋体", {"AR PL UMing CN", "serif", nullptr}},
    {"新宋体", {"AR PL UMing CN", "serif", nullptr}},
    {"SimSun", {"AR PL UMing CN", "serif", nullptr}},
    {"NSimSun", {"AR PL UMing CN", "serif", nullptr}},
    {"仿宋", {"AR PL UMing CN", "serif", nullptr}},
    {"FangSong", {"AR PL UMing CN", "serif", nullptr}},
    {"楷体", {"AR PL UMing CN", "serif", nullptr}},
    {"KaiTi", {"AR PL UMing CN", "serif", nullptr}},
    {"黑体", {"WenQuanYi Zen Hei", "sans-serif", nullptr}},
    {"SimHei", {"WenQuanYi Zen Hei", "sans-serif", nullptr}},
    {"微软雅黑", {"WenQuanYi Micro Hei", "sans-serif", nullptr}},
    {"Microsoft YaHei", {"WenQuanYi Micro Hei", "sans-serif", nullptr}},
};

// Folds only ASCII letters: "simsun" equals "SimSun", while the bytes of a Chinese name must be
// identical. The size test must come first, since equal does not check the end of b.
bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// Changes the pattern in place but leaves its ownership with the caller. An empty path in the
// result means that nothing was found.
FontFile MatchPattern(FcPattern* pattern)
{
    FcPatternAddString(pattern, FC_LANG, AsFc("zh-cn"));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitution steps must run before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern, &result));
    FontFile file;
    if (!match)
        return file;
    FcChar8* path = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch || !path)
        return file;
    // The string belongs to the match and dies with it, so it is copied here.
    file.path = reinterpret_cast<const char*>(path);
    int index = 0;
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) == FcResultMatch)
        file.index = index;
    FcChar8* family = nullptr;
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &family) == FcResultMatch && family)
        file.family = reinterpret_cast<const char*>(family);
    return file;
}

}  // namespace

FontFile MatchFontFamily(std::string_view family)
{
    PatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return {};
    // A string_view need not end in a null character, which fontconfig's strings require.
    const std::string name(family);
    if (!name.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY, AsFc(name.c_str()));
    // Substitutes go in after the requested name and so rank below it: "simsun" gives simsun, AR
    // PL UMing CN, serif.
    for (const StyleAlias& alias : kAliases) {
        if (!SameName(alias.name, name))
            continue;
        for (const char* preferred : alias.preferred)
            if (preferred)
                FcPatternAddString(pattern.get(), FC_FAMILY, AsFc(preferred));
    }
    return MatchPattern(pattern.get());
}

FontFile FallbackFontFile()
{
    return MatchFontFamily("sans-serif");
}

std::vector<std::string> ChineseFontFamilies()
{
    std::vector<std::string> families;
    PatternPtr pattern(FcPatternCreate());
    // Asks for the family names only; the null pointer ends the argument list.
    ObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    if (!pattern || !objects)
        return families;
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, AsFc("zh-cn"));
    FcPatternAddLangSet(pattern.get(), FC_LANG, langs);
    // The pattern holds its own copy of the language set, so this one can go.
    FcLangSetDestroy(langs);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Unlike a match, which always ranks candidates by closeness, the list leaves out fonts that
    // do not meet the pattern.
    FontSetPtr fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts)
        return families;
    for (int i = 0; i < fonts->nfont; ++i) {
        // Every face lists its English name first; localised names follow.
        FcChar8* family = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
            families.emplace_back(reinterpret_cast<const char*>(family));
    }
    // unique removes only neighbouring duplicates, so the sort has to come first.
    std::sort(families.begin(), families.end());
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}

}  // namespace pell
