// cfg/config.xml: the product configuration of one installation (read only).

#include "capture/app/AppContext.h"
#include "capture/app/SettingsXml.h"

#include <utility>

namespace pell {

using namespace settings_xml;

void CAppContext::SetProductConfigDefaults()
{
    ApplicationTitle = "Capdesk";
    SupportDPI = 1;
    SupportGray = 1;
    SupportCameraTwo = SupportBarCode = SupportShowRect = SupportPNGGIF = SupportPDF = 0;
    SupportActvieAE = SupportFreezeEW = 0;
    CradixPath = ProgramFolder + "Cradix/Cardix";
    PellView = ProgramFolder + "PellView_2012/PellView_2012";
    PellPrint = ProgramFolder + "PellPrint/PellPrinter 2.0";
    IMAGEBAT = ProgramFolder + "PellBatchProcessor";
}

int CAppContext::ReadProductConfig()
{
    CXmlDocument xml;
    if (!xml.Load(CfgFile("config.xml")))
        return 0;
    if (!xml.FindElem("Config"))
        return 1;
    xml.IntoElem();
    ReadText(xml, "ApplicationTitle", ApplicationTitle);
    for (auto [name, field] : {std::pair{"SupportDPI", &SupportDPI}, std::pair{"SupportCameraTwo", &SupportCameraTwo},
                               std::pair{"SupportBarCode", &SupportBarCode},
                               std::pair{"SupportShowRect", &SupportShowRect},
                               std::pair{"SupportPNGGIF", &SupportPNGGIF}, std::pair{"SupportPDF", &SupportPDF},
                               std::pair{"SupportActvieAE", &SupportActvieAE},
                               std::pair{"SupportFreezeEW", &SupportFreezeEW},
                               std::pair{"SupportGray", &SupportGray}})
        ReadInt(xml, name, *field);
    // Sibling paths are relative to the program folder, which ends with "/".
    for (auto [name, field] : {std::pair{"CradixPath", &CradixPath}, std::pair{"PellView", &PellView},
                               std::pair{"PellPrint", &PellPrint}, std::pair{"IMAGEBAT", &IMAGEBAT}}) {
        if (xml.FindElem(name))
            *field = ProgramFolder + xml.GetData();
    }
    return 1;
}

}  // namespace pell
