#pragma once
// Conversion between UTF-8 and the 8-bit codeset of the current locale (LC_CTYPE),
// for texts exchanged with libraries that speak the locale's codeset (GBK under a
// zh_CN.GBK locale, UTF-8 under the usual desktop locales). The plain "C"/POSIX
// locale counts as UTF-8, since its ASCII codeset cannot carry the texts at all.
// Characters the target codeset lacks become "?".

#include <string>
#include <string_view>

namespace pell {

std::string LocaleCodeset();
std::string Utf8ToLocale(std::string_view utf8);
std::string LocaleToUtf8(std::string_view text);

}  // namespace pell
