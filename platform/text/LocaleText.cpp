/*
 * Converts text between UTF-8 and the codeset of the current locale with iconv. Both public
 * conversions ask for the codeset on each call and share one routine, which puts "?" for what it
 * cannot convert instead of failing.
 */
#include "platform/text/LocaleText.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <langinfo.h>

namespace pell {
namespace {

bool IsUtf8Name(std::string_view codeset)
{
    return codeset == "UTF-8" || codeset == "utf8" || codeset == "UTF8";
}

std::string Convert(std::string_view text, const std::string& from, const std::string& to)
{
    // Equal codesets skip iconv, so malformed text also passes through unchanged.
    if (from == to || text.empty())
        return std::string(text);
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == iconv_t(-1))
        return std::string(text);
    std::string out;
    char buffer[256];
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    // Each round fills at most 256 bytes. E2BIG only means that the buffer is full; iconv has
    // advanced the input, so the next round goes on from there.
    while (inLeft > 0) {
        char* o = buffer;
        size_t oLeft = sizeof buffer;
        const size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buffer, size_t(o - buffer));
        if (rc == size_t(-1) && errno != E2BIG) {
            // An unconvertible or malformed character: mark it and skip one UTF-8
            // sequence (or one byte of other input).
            out += '?';
            size_t skip = 1;
            if (from == "UTF-8") {
                // The lead byte gives the length: "€" starts with 0xE2, so 3 bytes are skipped and
                // one "?" stands for it.
                const auto lead = static_cast<unsigned char>(*in);
                skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            }
            skip = std::min(skip, inLeft);
            in += skip;
            inLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    // Stateful encodings such as ISO-2022-JP may need a closing shift sequence, which this call
    // writes.
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &o, &oLeft);
    out.append(buffer, size_t(o - buffer));
    iconv_close(cd);
    return out;
}

}  // namespace

std::string LocaleCodeset()
{
    const char* codeset = nl_langinfo(CODESET);
    std::string name = codeset ? codeset : "";
    // The plain C locale reports ASCII; treating it as UTF-8 keeps other characters intact.
    if (name.empty() || name == "ANSI_X3.4-1968" || name == "ASCII" || IsUtf8Name(name))
        return "UTF-8";
    return name;
}

std::string Utf8ToLocale(std::string_view utf8)
{
    return Convert(utf8, "UTF-8", LocaleCodeset());
}

std::string LocaleToUtf8(std::string_view text)
{
    return Convert(text, LocaleCodeset(), "UTF-8");
}

}  // namespace pell
