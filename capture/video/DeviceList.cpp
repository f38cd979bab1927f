/*
 * Reads the camera table from XML and answers questions about a camera by searching its display
 * name for the ids of each entry. Construction puts in the built-in entry and then loads the file,
 * so a usable list exists even if loading fails. The lookups go through one first-match search,
 * except the known-device test, which treats placeholder entries differently.
 */
#include "capture/video/DeviceList.h"

#include "platform/xml/LeadingInt.h"
#include "platform/xml/XmlDocument.h"

namespace pell {

namespace {

// The fields not set here keep their defaults, so MODE is -1 and a camera matching this entry gets
// no properties.
DevEntry BuiltInEntry()
{
    DevEntry e;
    e.VID = "any";
    e.PID = "";
    return e;
}

// Elements that are absent leave the DevEntry defaults. A Dev without VID thus keeps "vid", which
// Match skips but IsKnownDevice accepts for every camera. IntoElem and OutOfElem must stay paired
// so that the loop in Load can go on to the next Dev.
DevEntry ReadDev(CXmlDocument& xml)
{
    DevEntry e;
    xml.IntoElem();
    if (xml.FindElem("VID"))
        e.VID = xml.GetData();
    if (xml.FindElem("PID"))
        e.PID = xml.GetData();
    if (xml.FindElem("SupperStillPin")) {
        e.SupperStillPin = ParseLeadingInt(xml.GetData());
        e.width = ParseLeadingInt(xml.GetAttrib("width"));
        e.height = ParseLeadingInt(xml.GetAttrib("height"));
    }
    if (xml.FindElem("videoType"))
        e.videoType = ParseLeadingInt(xml.GetData());
    if (xml.FindElem("MODE"))
        e.MODE = ParseLeadingInt(xml.GetData());
    xml.OutOfElem();
    return e;
}

}  // namespace

CDeviceList::CDeviceList(std::string programFolder) : file_(std::move(programFolder) + "cfg/Dev.xml")
{
    entries_.push_back(BuiltInEntry());
    // During construction this virtual call runs the version of this class, not an override.
    Load();
}

int CDeviceList::Load()
{
    CXmlDocument xml;
    if (!xml.Load(file_) || !xml.FindElem("DevConfig"))
        return 1;
    xml.IntoElem();
    bool first = true;
    while (xml.FindElem("Dev")) {
        // Cleared only once a Dev is found, so a file without any keeps the current list.
        if (first) {
            entries_.clear();
            first = false;
        }
        entries_.push_back(ReadDev(xml));
    }
    // Looked up from the start of DevConfig: it may stand before the Dev elements.
    xml.ResetPos();
    xml.FindElem("DevConfig");
    xml.IntoElem();
    if (xml.FindElem("UnlistedCamera")) {
        // An empty UnlistedCamera element keeps MODE 0 and panTiltZoom 1, which opens both gates
        // in GateFor.
        UnlistedCamera u;
        xml.IntoElem();
        if (xml.FindElem("MODE"))
            u.MODE = ParseLeadingInt(xml.GetData());
        if (xml.FindElem("PanTiltZoom"))
            u.panTiltZoom = ParseLeadingInt(xml.GetData());
        xml.OutOfElem();
        unlisted_ = u;
    }
    return 1;
}

PropertyGate CDeviceList::GateFor(std::string_view displayName) const
{
    // A matching entry decides alone, even with MODE -1; the unlisted settings are not a fallback
    // for it. MODE 0 gives properties without pan, tilt and zoom, MODE 2 gives both.
    if (const DevEntry* e = Match(displayName))
        return {e->MODE >= 0, e->MODE == 2};
    // A negative MODE closes both gates, whatever panTiltZoom says.
    if (unlisted_)
        return {unlisted_->MODE >= 0, unlisted_->MODE >= 0 && (unlisted_->MODE == 2 || unlisted_->panTiltZoom != 0)};
    return {};
}

const DevEntry* CDeviceList::Match(std::string_view displayName) const
{
    for (const DevEntry& e : entries_) {
        if (e.VID == "vid")
            continue;
        // The first hit wins, so a broad entry hides more specific ones listed after it.
        if (displayName.find(e.VID) != std::string_view::npos && displayName.find(e.PID) != std::string_view::npos)
            return &e;
    }
    return nullptr;
}

int CDeviceList::GetMode(std::string_view displayName) const
{
    const DevEntry* e = Match(displayName);
    return e ? e->MODE : -1;
}

int CDeviceList::GetStillPin(std::string_view displayName) const
{
    const DevEntry* e = Match(displayName);
    return e ? e->SupperStillPin : 0;
}

int CDeviceList::GetPinPreviewSize(std::string_view displayName, int& width, int& height) const
{
    const DevEntry* e = Match(displayName);
    // Without a matching entry the caller's own sizes are judged: 1280 × 960 passed in gives 1 and
    // stays unchanged. A matching entry without a still pin gives 0 whatever was passed.
    if (e) {
        if (e->SupperStillPin == 0)
            return 0;
        width = e->width;
        height = e->height;
    }
    return width > 0 && height > 0 ? 1 : 0;
}

int CDeviceList::GetVideoType(std::string_view displayName) const
{
    const DevEntry* e = Match(displayName);
    return e ? e->videoType : -1;
}

int CDeviceList::IsKnownDevice(std::string_view displayName) const
{
    for (const DevEntry& e : entries_) {
        // One placeholder entry makes every name known, provided no earlier entry has already
        // matched.
        if (e.VID == "vid")
            return 1;
        if (displayName.find(e.VID) != std::string_view::npos && displayName.find(e.PID) != std::string_view::npos)
            return 1;
    }
    return 0;
}

}  // namespace pell
