// devices: the cameras of the device table with what each offers.

#include "capture/headless/Commands.h"
#include "capture/headless/HeadlessSession.h"

#include <cstdio>
#include <iostream>
#include <sstream>

namespace pell {
namespace {

// What one camera reported, copied while it was the current one. When it could not be opened, the
// resolutions, subtype and controls stay empty.
struct CameraReport {
    int index = 0;
    std::string friendlyName;
    std::string displayName;
    bool opened = false;
    std::vector<std::string> resolutions;
    std::string subtype;
    std::vector<CameraControlInfo> controls;
};

// Returns the text as a quoted JSON string. Quotes, backslashes and control characters are
// escaped; other bytes pass unchanged, so the output is valid UTF-8 only if the input was.
std::string Json(const std::string& text)
{
    std::string out = "\"";
    // Unsigned matters: as signed char, bytes from 0x80 up would be negative, pass the test for
    // less than 0x20 and break UTF-8 names.
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

void WriteJson(const std::vector<CameraReport>& cameras, std::ostream& out)
{
    out << "[";
    for (size_t i = 0; i < cameras.size(); ++i) {
        const CameraReport& c = cameras[i];
        // The separator goes before each entry but the first, so no comma trails, which JSON
        // forbids. Without cameras the result is still a valid empty array.
        out << (i ? ",\n " : "\n ") << "{\"index\": " << c.index << ", \"name\": " << Json(c.friendlyName)
            << ", \"displayName\": " << Json(c.displayName) << ", \"opened\": " << (c.opened ? "true" : "false")
            << ", \"subtype\": " << Json(c.subtype) << ",\n  \"resolutions\": [";
        for (size_t r = 0; r < c.resolutions.size(); ++r)
            out << (r ? ", " : "") << Json(c.resolutions[r]);
        out << "],\n  \"properties\": [";
        for (size_t p = 0; p < c.controls.size(); ++p) {
            const CameraControlInfo& k = c.controls[p];
            out << (p ? ",\n   " : "\n   ") << "{\"id\": " << k.propertyId << ", \"name\": " << Json(k.name)
                << ", \"min\": " << k.minimum << ", \"max\": " << k.maximum << ", \"step\": " << k.step
                << ", \"default\": " << k.defaultValue << ", \"value\": " << k.value
                << ", \"auto\": " << ((k.flags & VIDEO_FLAG_AUTO) ? "true" : "false") << "}";
        }
        out << "]}";
    }
    out << "\n]\n";
}

void WriteText(const std::vector<CameraReport>& cameras, std::ostream& out)
{
    for (const CameraReport& c : cameras) {
        out << c.index << "\t" << c.friendlyName << "\t" << c.displayName << "\n";
        // A camera that cannot be opened keeps its first line, so its index stays visible. The
        // JSON form shows the same case as "opened": false with empty lists.
        if (!c.opened) {
            out << "  (cannot be opened)\n";
            continue;
        }
        out << "  subtype: " << c.subtype << "\n  resolutions:";
        for (const std::string& r : c.resolutions)
            out << " " << r;
        out << "\n";
        for (const CameraControlInfo& k : c.controls)
            out << "  " << k.name << " (" << k.propertyId << "): " << k.minimum << ".." << k.maximum << " step "
                << k.step << ", default " << k.defaultValue << ", value " << k.value
                << ((k.flags & VIDEO_FLAG_AUTO) ? " (auto)" : "") << "\n";
    }
}

}  // namespace

// Opens the cameras one after another, collects all reports and only then writes them in the
// chosen form. A camera that cannot be opened does not make the command fail; finding none does.
int RunDevices(const HeadlessOptions& options, CHeadlessSession& session)
{
    IVideo& video = session.Video();
    const std::vector<std::string> names = video.GetDeviceNames();
    const std::vector<std::string> monikers = video.GetDeviceMonikerNames();
    std::vector<CameraReport> cameras;
    for (int i = 0; i < int(names.size()); ++i) {
        CameraReport c;
        c.index = i;
        c.friendlyName = names[size_t(i)];
        // The two lists come from separate calls and may differ in length: with 3 names and 2
        // monikers the third camera gets an empty display name.
        c.displayName = i < int(monikers.size()) ? monikers[size_t(i)] : std::string();
        c.opened = video.SetCurDev(i) != 0;
        if (c.opened) {
            // These calls take no index and answer for the current camera, so they have to come
            // before SetCurDev moves on to the next one.
            c.resolutions = video.GetResolutionNames();
            c.subtype = video.GetVideoSubtypeName();
            c.controls = video.GetCameraControls();
        }
        cameras.push_back(std::move(c));
    }
    // The last camera opened would otherwise stay open while the report is written.
    video.CloseCapture();
    std::ostringstream out;
    if (options.json)
        WriteJson(cameras, out);
    else
        WriteText(cameras, out);
    // Written even when no camera was found, so with JSON a reader still gets an empty array along
    // with the error and status 1.
    std::cout << out.str() << std::flush;
    if (cameras.empty()) {
        ReportError("no camera found");
        return 1;
    }
    return 0;
}

}  // namespace pell
