// cfg/UserInfoConfig.xml: the camera model's DPI choices, reference DPI, extra
// resolutions and the second camera's merge layout (read only).

#include "capture/app/AppContext.h"
#include "capture/app/SettingsXml.h"
#include "platform/xml/LeadingInt.h"

namespace pell {

using namespace settings_xml;

void CAppContext::SetUserConfigDefaults()
{
    DPIList = {100, 150, 200, 300};
    CombinePos = 1;
    CombineState = 2;
    CusResolutionEnabled = 0;
    CusResolutions.clear();
    CusDevDPI = 0.0f;
    CusDevDPIWidth = CusDevDPIHeight = 0;
}

int CAppContext::ReadUserConfig()
{
    CXmlDocument xml;
    // A file that cannot be loaded also gives 1, unlike the product configuration: the fields then
    // simply keep what they held.
    return xml.Load(CfgFile("UserInfoConfig.xml")) ? ReadUserConfig(xml) : 1;
}

int CAppContext::ReadUserConfig(CXmlDocument& xml)
{
    if (!xml.FindElem("Config"))
        return 1;
    xml.IntoElem();
    if (xml.FindElem("DPIList")) {
        xml.IntoElem();
        std::vector<int> list;
        while (xml.FindElem("DPI"))
            list.push_back(ParseLeadingInt(xml.GetData()));
        // The choices are gathered in a separate list so that a "DPIList" without "DPI" children
        // keeps the earlier ones.
        if (!list.empty())
            DPIList = std::move(list);
        // Back to the children of "Config"; without this the lookups below would search among the
        // "DPI" entries.
        xml.OutOfElem();
    }
    if (xml.FindElem("CusDevDPI")) {
        CusDevDPI = ParseLeadingFloat(xml.GetData());
        CusDevDPIWidth = AttribInt(xml, "Width");
        CusDevDPIHeight = AttribInt(xml, "Height");
    }
    if (xml.FindElem("CombineConfig")) {
        CombinePos = AttribInt(xml, "CombinePos");
        CombineState = AttribInt(xml, "CombineState");
    }
    // Derived, not stored in the file: it ends as 1 only when at least one "Resolution" was read.
    // An empty "CusResolution" does clear the list, a missing one leaves it.
    CusResolutionEnabled = 0;
    if (xml.FindElem("CusResolution")) {
        xml.IntoElem();
        CusResolutions.clear();
        while (xml.FindElem("Resolution"))
            CusResolutions.push_back(IntSize{AttribInt(xml, "Width"), AttribInt(xml, "Height")});
        xml.OutOfElem();
        CusResolutionEnabled = CusResolutions.empty() ? 0 : 1;
    }
    return 1;
}

}  // namespace pell
