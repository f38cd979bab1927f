#include "capture/app/AppContext.h"

#include "capture/app/AntGhazi.h"
#include "platform/fs/UserFolders.h"
#include "platform/xml/LeadingInt.h"
#include "platform/xml/XmlDocument.h"


namespace pell {

namespace {

// Reads the next child named `name` into an int; a missing child leaves the value.
bool ReadInt(CXmlDocument& xml, const char* name, int& value)
{
    if (!xml.FindElem(name))
        return false;
    value = ParseLeadingInt(xml.GetData());
    return true;
}

bool ReadText(CXmlDocument& xml, const char* name, std::string& value)
{
    if (!xml.FindElem(name))
        return false;
    value = xml.GetData();
    return true;
}

int AttribInt(const CXmlDocument& xml, const char* name)
{
    return ParseLeadingInt(xml.GetAttrib(name));
}

void AddInt(CXmlDocument& xml, const char* name, int value)
{
    xml.AddElem(name, std::to_string(value));
}

}  // namespace

CAppContext::CAppContext() : CAppContext(CAntGhazi().GetModuleFolder() + "/") {}

CAppContext::CAppContext(std::string programFolder) : ProgramFolder(std::move(programFolder))
{
    Build();
}

CAppContext::~CAppContext()
{
    SaveWorkingSettings();
    WriteCaptureModes(CaptureModeFile);
}

void CAppContext::Build()
{
    // 1. Locations and run-time state.
    CaptureModeFile = ProgramFolder + "/cfg/captureMode.xml";
    SessionFiles.clear();
    MultiCrop = FileSigning = OcrEnabled = PdfCollect = 0;
    CropRect = CropFrameRect = IntRect{};
    CombineOffsetX = CombineOffsetY = 0;
    CaptureModeIndex = -1;
    CaptureModes.clear();

    // 2. Product-configuration defaults.
    ApplicationTitle = "Capdesk";
    SupportDPI = 1;
    SupportGray = 1;
    SupportCameraTwo = SupportBarCode = SupportShowRect = SupportPNGGIF = SupportPDF = 0;
    SupportActvieAE = SupportFreezeEW = 0;
    CradixPath = ProgramFolder + "Cradix/Cardix";
    PellView = ProgramFolder + "PellView_2012/PellView_2012";
    PellPrint = ProgramFolder + "PellPrint/PellPrinter 2.0";
    IMAGEBAT = ProgramFolder + "PellBatchProcessor";

    ReadProductConfig();      // 3
    ResetWorkingSettings();   // 4
    LoadWorkingSettings();    // 5 (checks values against step 3)
    SetUserConfigDefaults();  // 6
    ReadUserConfig();         // 7
    ReadCaptureModes(CaptureModeFile);  // 8
}

std::string CAppContext::CfgFile(const char* name) const
{
    return ProgramFolder + "/cfg/" + name;
}

const CaptureMode* CAppContext::CurrentCaptureMode() const
{
    if (CaptureModeIndex < 0 || CaptureModeIndex >= static_cast<int>(CaptureModes.size()))
        return nullptr;
    return &CaptureModes[static_cast<size_t>(CaptureModeIndex)];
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
    ReadInt(xml, "SupportDPI", SupportDPI);
    ReadInt(xml, "SupportCameraTwo", SupportCameraTwo);
    ReadInt(xml, "SupportBarCode", SupportBarCode);
    ReadInt(xml, "SupportShowRect", SupportShowRect);
    ReadInt(xml, "SupportPNGGIF", SupportPNGGIF);
    ReadInt(xml, "SupportPDF", SupportPDF);
    ReadInt(xml, "SupportActvieAE", SupportActvieAE);
    ReadInt(xml, "SupportFreezeEW", SupportFreezeEW);
    ReadInt(xml, "SupportGray", SupportGray);
    // Sibling paths are relative to the program folder, which ends with "/".
    for (auto [name, field] : {std::pair{"CradixPath", &CradixPath}, std::pair{"PellView", &PellView},
                               std::pair{"PellPrint", &PellPrint}, std::pair{"IMAGEBAT", &IMAGEBAT}}) {
        if (xml.FindElem(name))
            *field = ProgramFolder + xml.GetData();
    }
    return 1;
}

void CAppContext::ResetWorkingSettings()
{
    Width = 2592;
    Height = 1944;
    DPI = 200;
    ResolutionShowMode = 0;
    VideoType = 1;
    FileType = 1;
    ColorType = 0;
    FilePath = UserDocumentsFolder().string();
    NameType = 0;
    CusName = "IMG";
    AdjustSkew = 1;
    AutoFrame = 0;
    CompressRatio = 20;
    WindowSate = 0;
    RotateMode = 0;
    CROPAREA = 0;
    CropAreaRect = IntRect{10, 10, 100, 100};
    Denoise = 0;
    Language = 0;
    Combine = 0;
    cameraTwoPosX = cameraTwoPosY = 0;
    openCameraTwo = 0;
    openCameraTwoCusPos = 0;
    AutoTextInc = 0;
    AtuoBgDec = 0;
    BrightnessBalance = 0;
    AdjustImageOnBegining = 0;
    TextRotate = 0;
    AdjustSkewText = 0;
    Brightness = Contrast = Hue = Saturation = Sharpness = Gamma = -100;
}

int CAppContext::LoadWorkingSettings()
{
    CXmlDocument xml;
    if (!xml.Load(CfgFile("lastSetting.xml")) || !xml.FindElem("LastSetting"))
        return 0;
    xml.IntoElem();
    if (xml.FindElem("Resolution")) {
        Width = AttribInt(xml, "Width");
        Height = AttribInt(xml, "Height");
    }
    ReadInt(xml, "DPI", DPI);
    if (ReadInt(xml, "ResolutionShowMode", ResolutionShowMode) && SupportDPI == 0)
        ResolutionShowMode = 0;
    ReadInt(xml, "VideoType", VideoType);
    ReadInt(xml, "FileType", FileType);
    ReadInt(xml, "ColorType", ColorType);
    ReadText(xml, "FilePath", FilePath);
    if (ReadInt(xml, "NameType", NameType)) {
        if (NameType == 2 && SupportBarCode == 0)
            NameType = 0;
        CusName = xml.GetAttrib("CusName");
    }
    ReadInt(xml, "AdjustSkew", AdjustSkew);
    ReadInt(xml, "AutoFrame", AutoFrame);
    ReadInt(xml, "CompressRatio", CompressRatio);
    ReadInt(xml, "WindowSate", WindowSate);
    ReadInt(xml, "RotateMode", RotateMode);
    if (ReadInt(xml, "CROPAREA", CROPAREA)) {
        CropAreaRect = IntRect{AttribInt(xml, "Left"), AttribInt(xml, "Top"), AttribInt(xml, "Right"),
                               AttribInt(xml, "Bottom")};
    }
    ReadInt(xml, "Denoise", Denoise);
    ReadInt(xml, "Language", Language);
    ReadInt(xml, "Combine", Combine);
    if (xml.FindElem("cameraTwoPos")) {
        cameraTwoPosX = AttribInt(xml, "X");
        cameraTwoPosY = AttribInt(xml, "Y");
    }
    ReadInt(xml, "openCameraTwo", openCameraTwo);
    ReadInt(xml, "openCameraTwoCusPos", openCameraTwoCusPos);
    ReadInt(xml, "AutoTextInc", AutoTextInc);
    ReadInt(xml, "AtuoBgDec", AtuoBgDec);
    ReadInt(xml, "BrightnessBalance", BrightnessBalance);
    ReadInt(xml, "AdjustImageOnBegining", AdjustImageOnBegining);
    ReadInt(xml, "CaptureModeIndex", CaptureModeIndex);
    ReadInt(xml, "TextRotate", TextRotate);
    ReadInt(xml, "AdjustSkewText", AdjustSkewText);
    ReadInt(xml, "Brightness", Brightness);
    ReadInt(xml, "Contrast", Contrast);
    ReadInt(xml, "Hue", Hue);
    ReadInt(xml, "Saturation", Saturation);
    ReadInt(xml, "Sharpness", Sharpness);
    ReadInt(xml, "Gamma", Gamma);
    return 1;
}

int CAppContext::SaveWorkingSettings() const
{
    CXmlDocument xml;
    xml.AddElem("LastSetting");
    xml.IntoElem();
    xml.AddElem("Resolution", "1");
    xml.AddAttrib("Width", Width);
    xml.AddAttrib("Height", Height);
    AddInt(xml, "DPI", DPI);
    AddInt(xml, "ResolutionShowMode", ResolutionShowMode);
    AddInt(xml, "VideoType", VideoType);
    AddInt(xml, "FileType", FileType);
    AddInt(xml, "ColorType", ColorType);
    xml.AddElem("FilePath", FilePath);
    AddInt(xml, "NameType", NameType);
    xml.AddAttrib("CusName", CusName);
    AddInt(xml, "AdjustSkew", AdjustSkew);
    AddInt(xml, "AutoFrame", AutoFrame);
    AddInt(xml, "CompressRatio", CompressRatio);
    AddInt(xml, "WindowSate", WindowSate);
    AddInt(xml, "RotateMode", RotateMode);
    AddInt(xml, "CROPAREA", CROPAREA);
    xml.AddAttrib("Left", CropAreaRect.Left);
    xml.AddAttrib("Top", CropAreaRect.Top);
    xml.AddAttrib("Right", CropAreaRect.Right);
    xml.AddAttrib("Bottom", CropAreaRect.Bottom);
    AddInt(xml, "Denoise", Denoise);
    AddInt(xml, "Language", Language);
    AddInt(xml, "Combine", Combine);
    xml.AddElem("cameraTwoPos");
    xml.AddAttrib("X", cameraTwoPosX);
    xml.AddAttrib("Y", cameraTwoPosY);
    AddInt(xml, "openCameraTwo", openCameraTwo);
    AddInt(xml, "openCameraTwoCusPos", openCameraTwoCusPos);
    AddInt(xml, "AutoTextInc", AutoTextInc);
    AddInt(xml, "AtuoBgDec", AtuoBgDec);
    AddInt(xml, "BrightnessBalance", BrightnessBalance);
    AddInt(xml, "AdjustImageOnBegining", AdjustImageOnBegining);
    AddInt(xml, "CaptureModeIndex", CaptureModeIndex);
    AddInt(xml, "TextRotate", TextRotate);
    AddInt(xml, "AdjustSkewText", AdjustSkewText);
    AddInt(xml, "Brightness", Brightness);
    AddInt(xml, "Contrast", Contrast);
    AddInt(xml, "Hue", Hue);
    AddInt(xml, "Saturation", Saturation);
    AddInt(xml, "Sharpness", Sharpness);
    AddInt(xml, "Gamma", Gamma);
    return xml.Save(CfgFile("lastSetting.xml")) ? 1 : 0;
}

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
    if (!xml.Load(CfgFile("UserInfoConfig.xml")) || !xml.FindElem("Config"))
        return 1;
    xml.IntoElem();
    if (xml.FindElem("DPIList")) {
        xml.IntoElem();
        std::vector<int> list;
        while (xml.FindElem("DPI"))
            list.push_back(ParseLeadingInt(xml.GetData()));
        if (!list.empty())
            DPIList = std::move(list);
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
    CusResolutionEnabled = 0;
    if (xml.FindElem("CusResolution")) {
        xml.IntoElem();
        while (xml.FindElem("Resolution"))
            CusResolutions.push_back(IntSize{AttribInt(xml, "Width"), AttribInt(xml, "Height")});
        xml.OutOfElem();
        CusResolutionEnabled = CusResolutions.empty() ? 0 : 1;
    }
    return 1;
}

int CAppContext::ReadCaptureModes(const std::string& file)
{
    CXmlDocument xml;
    if (!xml.Load(file))
        return 0;
    CaptureModes.clear();
    if (xml.FindElem("ModeConfig")) {
        xml.IntoElem();
        while (xml.FindElem("Mode")) {
            CaptureMode m;
            m.ModeName = xml.GetData();
            m.DetectClr = AttribInt(xml, "DetectClr") != 0;
            m.BrightBalance = AttribInt(xml, "BrightBalance") != 0;
            m.BackClean = AttribInt(xml, "BackClean") != 0;
            m.Text = AttribInt(xml, "Text") != 0;
            m.Denoice = AttribInt(xml, "Denoice") != 0;
            CaptureModes.push_back(std::move(m));
        }
    }
    return CaptureModes.empty() ? 0 : 1;
}

int CAppContext::WriteCaptureModes(const std::string& file) const
{
    CXmlDocument xml;
    xml.AddElem("ModeConfig");
    xml.IntoElem();
    for (const CaptureMode& m : CaptureModes) {
        xml.AddElem("Mode", m.ModeName);
        xml.AddAttrib("DetectClr", m.DetectClr ? 1 : 0);
        xml.AddAttrib("BrightBalance", m.BrightBalance ? 1 : 0);
        xml.AddAttrib("BackClean", m.BackClean ? 1 : 0);
        xml.AddAttrib("Text", m.Text ? 1 : 0);
        xml.AddAttrib("Denoice", m.Denoice ? 1 : 0);
    }
    return xml.Save(file) ? 1 : 0;
}

}  // namespace pell
