/*
 * Turns a camera's display name into a pair of USB ids and looks that pair up in the calibration
 * XML. The ids come out in lower case, and the file's values are lowered before the comparison, so
 * case matters on neither side. Both public functions report failure through empty strings, so an
 * unknown name passes straight through the lookup as "no calibration".
 */
#include "outside/camera/ZorCalibration.h"

#include "platform/xml/LeadingInt.h"
#include "platform/xml/XmlDocument.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace pell {
namespace {

std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// "vid_" or "pid_" followed by four hex digits, searched in a lower-case text.
std::string FindId(const std::string& lower, std::string_view prefix)
{
    // A prefix without four hex digits behind it does not end the search: in "vid_zz&vid_046d" the
    // first hit fails and the second yields "vid_046d".
    for (size_t at = lower.find(prefix); at != std::string::npos; at = lower.find(prefix, at + 1)) {
        const size_t digits = at + prefix.size();
        if (digits + 4 > lower.size())
            break;
        if (std::all_of(lower.begin() + digits, lower.begin() + digits + 4,
                        [](unsigned char c) { return std::isxdigit(c); }))
            return lower.substr(at, prefix.size() + 4);
    }
    return {};
}

// Text of the first child `name` of the current element; the current element stays.
std::string ChildData(CXmlDocument& xml, const char* name)
{
    if (!xml.IntoElem())
        return {};
    std::string data = xml.FindElem(name) ? xml.GetData() : std::string();
    // Runs whether or not the child was found; otherwise the caller's loop over Camera would go on
    // one level too deep.
    xml.OutOfElem();
    return data;
}

}  // namespace

UsbIds UsbIdsFromDisplayName(std::string_view displayName)
{
    const std::string lower = Lower(displayName);
    UsbIds ids{FindId(lower, "vid_"), FindId(lower, "pid_")};
    // One id without the other identifies no model, so half a pair is answered as none.
    if (ids.vendor.empty() || ids.product.empty())
        return {};
    return ids;
}

std::string CalibrationTextFor(const std::filesystem::path& file, const UsbIds& ids)
{
    if (ids.vendor.empty() || ids.product.empty())
        return {};
    CXmlDocument xml;
    if (!xml.Load(file) || !xml.FindElem("CalibrationList") || !xml.IntoElem())
        return {};
    while (xml.FindElem("Camera")) {
        if (Lower(ChildData(xml, "VID")) != ids.vendor || Lower(ChildData(xml, "PID")) != ids.product)
            continue;
        char text[96];
        // %g drops trailing zeros, so "130.0" in the file comes out as "130".
        std::snprintf(text, sizeof text, "%g;%g;%d;%d", ParseLeadingFloat(ChildData(xml, "DPI")),
                      ParseLeadingFloat(ChildData(xml, "VerticalDPI")), ParseLeadingInt(ChildData(xml, "Width")),
                      ParseLeadingInt(ChildData(xml, "Height")));
        return text;
    }
    return {};
}

}  // namespace pell
