// cfg/captureMode.xml: the scan-mode list, read at start and written at exit.

#include "capture/app/AppContext.h"
#include "capture/app/SettingsXml.h"
#include "platform/fs/AtomicFile.h"

namespace pell {

using namespace settings_xml;

namespace {

// The switches in the attribute order of the file. "AutoFrame" attributes of older
// files are not among them: they are ignored and not written back.
constexpr std::pair<const char*, bool CaptureMode::*> kSwitches[] = {
    {"DetectClr", &CaptureMode::DetectClr}, {"BrightBalance", &CaptureMode::BrightBalance},
    {"BackClean", &CaptureMode::BackClean}, {"Text", &CaptureMode::Text},
    {"Denoice", &CaptureMode::Denoice},
};

}  // namespace

int CAppContext::ReadCaptureModes(const std::string& file)
{
    CXmlDocument xml;
    return xml.Load(file) ? ReadCaptureModes(xml) : 0;
}

int CAppContext::ReadCaptureModes(CXmlDocument& xml)
{
    CaptureModes.clear();
    if (xml.FindElem("ModeConfig")) {
        xml.IntoElem();
        while (xml.FindElem("Mode")) {
            CaptureMode m;
            m.ModeName = xml.GetData();
            for (auto [name, flag] : kSwitches)
                m.*flag = AttribInt(xml, name) != 0;
            CaptureModes.push_back(std::move(m));
        }
    }
    return CaptureModes.empty() ? 0 : 1;
}

std::string CAppContext::CaptureModesText() const
{
    CXmlDocument xml;
    xml.AddElem("ModeConfig");
    xml.IntoElem();
    for (const CaptureMode& m : CaptureModes) {
        xml.AddElem("Mode", m.ModeName);
        for (auto [name, flag] : kSwitches)
            xml.AddAttrib(name, m.*flag ? 1 : 0);
    }
    return xml.ToString();
}

int CAppContext::WriteCaptureModes(const std::string& file, SettingsTarget* where) const
{
    const SettingsTarget target = SettingsWriteTarget(file, "ModeConfig");
    if (where)
        *where = target;
    return WriteFileAtomically(target.path, CaptureModesText()) ? 1 : 0;
}

}  // namespace pell
