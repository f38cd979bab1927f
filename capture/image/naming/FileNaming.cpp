#include "capture/image/naming/FileNaming.h"

#include "capture/image/barcode/BarcodeReading.h"
#include "platform/xml/LeadingInt.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

namespace pell {

namespace {

// Calls `visit` with the name of every entry of `folder`; unreadable folders have none.
template <typename Visit>
void ForEachEntryName(const std::string& folder, Visit visit)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    // The error code forms do not throw on a listing error; it ends the loop, and the names
    // visited so far still count.
    for (; !ec && it != end; it.increment(ec))
        visit(it->path().filename().string());
}

// The number after `last`; at the end of the integer range the name stays and the
// free-name suffix keeps it apart.
int NextNumber(int last)
{
    return last < std::numeric_limits<int>::max() ? last + 1 : last;
}

}  // namespace

int FindLastNumber(const std::string& folder, const std::string& prefix)
{
    int last = 0;
    ForEachEntryName(folder, [&](const std::string& name) {
        if (name.compare(0, prefix.size(), prefix) != 0)
            return;
        // A name without "." reads as 0; so does a sub-folder such as Doc_0100, and a
        // name whose first "." lies inside the prefix (a prefix holding a ".").
        const size_t dot = name.find('.');
        if (dot == std::string::npos || dot < prefix.size())
            return;
        std::string rest = name.substr(0, dot).substr(prefix.size());
        if (rest.find('_') != std::string::npos)
            rest.erase(0, 1);
        last = std::max(last, ParseLeadingInt(rest));
    });
    return last;
}

std::string CounterName(const std::string& prefix, int n)
{
    // Pads to four digits, so 7 gives Doc_0007 and 42 gives Doc_0042; 1000 and above are written
    // as they are.
    const char* pad = n < 10 ? "_000" : n < 100 ? "_00" : n < 1000 ? "_0" : "_";
    return prefix + pad + std::to_string(n);
}

std::string TimeName(const std::tm& t)
{
    // tm_year counts from 1900 and tm_mon from 0. Without padding, different days can read alike
    // (month 1 day 11 and month 11 day 1 both give 111), and FreeName then separates the names.
    return std::to_string(t.tm_year + 1900) + std::to_string(t.tm_mon + 1) + std::to_string(t.tm_mday) + "_" +
           std::to_string(t.tm_hour) + std::to_string(t.tm_min) + std::to_string(t.tm_sec);
}

bool IsForbiddenFileNameChar(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
}

std::string CleanBarcodeName(std::string_view text)
{
    std::string clean(text);
    std::replace_if(clean.begin(), clean.end(), IsForbiddenFileNameChar, '_');
    return clean;
}

std::string FitNameToFolder(std::string name, const std::string& folder)
{
    const long reported = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    const size_t nameMax = reported > 0 ? size_t(reported) : 255;
    const size_t limit = nameMax > kFileNameReserve ? nameMax - kFileNameReserve : 1;
    if (name.size() <= limit)
        return name;
    size_t cut = limit;
    // Step back over continuation bytes so no character is split.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    name.resize(cut);
    return name;
}

bool IsNameTaken(const std::string& folder, const std::string& name)
{
    bool taken = false;
    // The entry is the name itself or the name followed by extensions; for a name
    // without "." that is an entry whose part before its first "." is the name.
    ForEachEntryName(folder, [&](const std::string& entry) {
        taken = taken || entry == name || (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
                                           entry[name.size()] == '.');
    });
    return taken;
}

std::string FreeName(const std::string& folder, const std::string& name)
{
    if (!IsNameTaken(folder, name))
        return name;
    // Suffixes are tried from 1 upwards, so a gap left by a deleted file is filled again.
    for (int n = 1;; ++n) {
        std::string candidate = name + "_" + std::to_string(n);
        if (!IsNameTaken(folder, candidate))
            return candidate;
    }
}

bool IsStorableFileName(std::string_view name)
{
    return std::none_of(name.begin(), name.end(), IsForbiddenFileNameChar);
}

std::string MakeFileName(const CAppContext& context, int nameType, const std::string& folder,
                         const CPicture* workingImage, std::time_t now)
{
    const std::string& where = folder.empty() ? context.FilePath : folder;
    std::string name;
    switch (nameType) {
    case kNameRuleTime: {
        std::tm local{};
        localtime_r(&now, &local);
        name = TimeName(local);
        break;
    }
    case kNameRuleCustom:
        name = CounterName(context.CusName, NextNumber(FindLastNumber(where, context.CusName)));
        break;
    case kNameRuleBarcode: {
        const std::optional<std::string> text = workingImage ? FirstBarcodeText(*workingImage) : std::nullopt;
        // The fallback number is looked up in the storage folder, not in `folder`.
        name = text ? FitNameToFolder(CleanBarcodeName(*text), where)
                    : "Unknown" + std::to_string(NextNumber(FindLastNumber(context.FilePath, "Unknown")));
        break;
    }
    default:
        return {};
    }
    return FreeName(where, name);
}

std::string MakeFileName(const CAppContext& context, int nameType, const std::string& folder,
                         const CPicture* workingImage)
{
    return MakeFileName(context, nameType, folder, workingImage, std::time(nullptr));
}

bool IsNextFileNameFree(const CAppContext& context, int nameType, const std::string& extension,
                        const CPicture* workingImage, std::time_t now)
{
    const std::string name = MakeFileName(context, nameType, context.FilePath, workingImage, now);
    std::error_code ec;
    return !std::filesystem::exists(context.FilePath + "/" + name + "." + extension, ec);
}

}  // namespace pell
