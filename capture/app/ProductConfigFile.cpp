// cfg/config.xml: the product configuration of one installation (read only).

#include "capture/app/AppContext.h"
#include "capture/app/SettingsXml.h"

#include <utility>

namespace pell {

using namespace settings_xml;

namespace {

// One row per feature switch. Value is a pointer to member, so a single table drives both the
// defaults and the reading, and a new switch needs only a new row.
struct SupportSwitch {
    const char* Element;
    int CAppContext::*Value;
    int Default;
};

// The feature switches of "Config", with their value when the file does not set them.
constexpr SupportSwitch kSwitches[] = {
    {"SupportDPI", &CAppContext::SupportDPI, 1},
    {"SupportCameraTwo", &CAppContext::SupportCameraTwo, 0},
    {"SupportBarCode", &CAppContext::SupportBarCode, 0},
    {"SupportShowRect", &CAppContext::SupportShowRect, 0},
    {"SupportPNGGIF", &CAppContext::SupportPNGGIF, 0},
    {"SupportPDF", &CAppContext::SupportPDF, 0},
    {"SupportActvieAE", &CAppContext::SupportActvieAE, 0},
    {"SupportFreezeEW", &CAppContext::SupportFreezeEW, 0},
    {"SupportGray", &CAppContext::SupportGray, 1},
};

}  // namespace

// Covers every field that ReadProductConfig can change, because the reader overwrites only what it
// finds. ProgramFolder must already be set, since the four paths are built from it here.
void CAppContext::SetProductConfigDefaults()
{
    ApplicationTitle = "Capdesk";
    for (const SupportSwitch& s : kSwitches)
        this->*s.Value = s.Default;
    CradixPath = ProgramFolder + "Cradix/Cardix";
    PellView = ProgramFolder + "PellView_2012/PellView_2012";
    PellPrint = ProgramFolder + "PellPrint/PellPrinter 2.0";
    IMAGEBAT = ProgramFolder + "PellBatchProcessor";
}

// 0 only when the file cannot be loaded; a document without "Config" still gives 1 and changes
// nothing.
int CAppContext::ReadProductConfig()
{
    CXmlDocument xml;
    return xml.Load(CfgFile("config.xml")) ? ReadProductConfig(xml) : 0;
}

int CAppContext::ReadProductConfig(CXmlDocument& xml)
{
    if (!xml.FindElem("Config"))
        return 1;
    xml.IntoElem();
    ReadText(xml, "ApplicationTitle", ApplicationTitle);
    for (const SupportSwitch& s : kSwitches)
        ReadInt(xml, s.Element, this->*s.Value);
    // Sibling paths are relative to the program folder, which ends with "/".
    for (auto [name, field] : {std::pair{"CradixPath", &CradixPath}, std::pair{"PellView", &PellView},
                               std::pair{"PellPrint", &PellPrint}, std::pair{"IMAGEBAT", &IMAGEBAT}}) {
        // The content is appended as it stands: with ProgramFolder "/opt/app/" and content
        // "View/View" the field becomes "/opt/app/View/View". A missing element keeps the earlier
        // path.
        if (xml.FindElem(name))
            *field = ProgramFolder + xml.GetData();
    }
    return 1;
}

}  // namespace pell
