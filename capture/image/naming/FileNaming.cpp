/*
 * Works out a candidate name from the naming rule and then tries it against the folder until it is
 * free. The folder is the only memory: counters continue from the largest number found in its
 * entry names, and the entries are listed anew for each lookup. Comparisons use the part of a name
 * before its first dot, so Doc_0001.jpg also blocks Doc_0001 for every other extension.
 */
#include "capture/image/naming/FileNaming.h"

#include "capture/image/barcode/BarcodeReading.h"
#include "platform/xml/LeadingInt.h"

#include <filesystem>
#include <system_error>

namespace pell {

namespace {

std::string StemBeforeFirstDot(const std::string& name)
{
    const size_t dot = name.find('.');
    return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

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

}  // namespace

int FindLastNumber(const std::string& folder, const std::string& prefix)
{
    int last = 0;
    ForEachEntryName(folder, [&](const std::string& name) {
        if (name.compare(0, prefix.size(), prefix) != 0)
            return;
        // A name without "." reads as 0; so does a sub-folder such as Doc_0100.
        const size_t dot = name.find('.');
        if (dot == std::string::npos)
            return;
        std::string rest = name.substr(0, dot).substr(prefix.size());
        // Drops the separator that CounterName puts after the prefix: for Doc, the entry
        // Doc_0012.jpg leaves _0012, then 0012, which reads as 12.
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

std::string CleanBarcodeName(std::string_view text)
{
    std::string clean(text);
    for (char& c : clean) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Each character is replaced singly, so the length stays: a/b:c becomes a_b_c. Bytes from
        // 0x80 up pass, which keeps UTF-8 text whole.
        if (u < 0x20 || u == 0x7F || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    }
    return clean;
}

bool IsNameTaken(const std::string& folder, const std::string& name)
{
    bool taken = false;
    ForEachEntryName(folder, [&](const std::string& entry) {
        // An entry without "." is compared whole: a sub-folder "Doc" takes "Doc" too.
        const std::string stem = entry.find('.') == std::string::npos ? entry : StemBeforeFirstDot(entry);
        taken = taken || stem == name;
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
    // The explicit length 10 takes in the NUL at the end of the set; without it the view would
    // stop there and NUL would be accepted. An empty name passes this test.
    return name.find_first_of(std::string_view("/\\:*?\"<>|\0", 10)) == std::string_view::npos;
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
        // FindLastNumber gives 0 for a folder without matches, so counting starts at 1.
        name = CounterName(context.CusName, FindLastNumber(where, context.CusName) + 1);
        break;
    case kNameRuleBarcode: {
        // A null image is treated like one without a barcode and leads to the Unknown name.
        const std::optional<std::string> text = workingImage ? FirstBarcodeText(*workingImage) : std::nullopt;
        // The fallback number is looked up in the storage folder, not in `folder`.
        name = text ? CleanBarcodeName(*text)
                    : "Unknown" + std::to_string(FindLastNumber(context.FilePath, "Unknown") + 1);
        break;
    }
    default:
        // Returns before FreeName, so an unknown rule stays recognisable by its empty name.
        return {};
    }
    return FreeName(where, name);
}

std::string MakeFileName(const CAppContext& context, int nameType, const std::string& folder,
                         const CPicture* workingImage)
{
    return MakeFileName(context, nameType, folder, workingImage, std::time(nullptr));
}

}  // namespace pell
