// cfg/lastSetting.xml: the operator's working settings, read at start and written at exit.

#include "capture/app/AppContext.h"
#include "capture/app/SettingsXml.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/UserFolders.h"
#include "platform/xml/LeadingInt.h"

namespace pell {

namespace {

using namespace settings_xml;

// The layout of one element. ReadField and WriteField each switch over these values and must agree
// on content and attribute names, or a saved setting would not come back on the next load.
enum class Kind {
    Int,           // content: the field in decimal
    Text,          // content: FilePath as it stands
    Resolution,    // content "1" (ignored when read); Width, Height attributes
    NameType,      // content: NameType; CusName attribute
    CropArea,      // content: CROPAREA; Left, Top, Right, Bottom attributes
    CameraTwoPos,  // no content; X, Y attributes
};

// One child of "LastSetting". The same rows drive resetting, loading and saving. Value stays null
// for the kinds that have no single integer (Text, Resolution, CameraTwoPos); for NameType and
// CropArea it serves the reset and the check after reading, while the read and write cases name
// their members directly.
struct WorkingField {
    const char* Element;
    Kind Type;
    int CAppContext::*Value = nullptr;
    int Default = 0;  // of Value; the other parts of the special kinds are set in ResetWorkingSettings
};

// The children of "LastSetting" in file order; reading searches them in this order too.
constexpr WorkingField kFields[] = {
    {"Resolution", Kind::Resolution},
    {"DPI", Kind::Int, &CAppContext::DPI, 200},
    {"ResolutionShowMode", Kind::Int, &CAppContext::ResolutionShowMode},
    {"VideoType", Kind::Int, &CAppContext::VideoType, 1},
    {"FileType", Kind::Int, &CAppContext::FileType, 1},
    {"ColorType", Kind::Int, &CAppContext::ColorType},
    {"FilePath", Kind::Text},
    {"NameType", Kind::NameType, &CAppContext::NameType},
    {"AdjustSkew", Kind::Int, &CAppContext::AdjustSkew, 1},
    {"AutoFrame", Kind::Int, &CAppContext::AutoFrame},
    {"CompressRatio", Kind::Int, &CAppContext::CompressRatio, 20},
    {"WindowSate", Kind::Int, &CAppContext::WindowSate},
    {"RotateMode", Kind::Int, &CAppContext::RotateMode},
    {"CROPAREA", Kind::CropArea, &CAppContext::CROPAREA},
    {"Denoise", Kind::Int, &CAppContext::Denoise},
    {"Language", Kind::Int, &CAppContext::Language},
    {"Combine", Kind::Int, &CAppContext::Combine},
    {"cameraTwoPos", Kind::CameraTwoPos},
    {"openCameraTwo", Kind::Int, &CAppContext::openCameraTwo},
    {"openCameraTwoCusPos", Kind::Int, &CAppContext::openCameraTwoCusPos},
    {"AutoTextInc", Kind::Int, &CAppContext::AutoTextInc},
    {"AtuoBgDec", Kind::Int, &CAppContext::AtuoBgDec},
    {"BrightnessBalance", Kind::Int, &CAppContext::BrightnessBalance},
    {"AdjustImageOnBegining", Kind::Int, &CAppContext::AdjustImageOnBegining},
    {"CaptureModeIndex", Kind::Int, &CAppContext::CaptureModeIndex, -1},
    {"TextRotate", Kind::Int, &CAppContext::TextRotate},
    {"AdjustSkewText", Kind::Int, &CAppContext::AdjustSkewText},
    {"Brightness", Kind::Int, &CAppContext::Brightness, -100},
    {"Contrast", Kind::Int, &CAppContext::Contrast, -100},
    {"Hue", Kind::Int, &CAppContext::Hue, -100},
    {"Saturation", Kind::Int, &CAppContext::Saturation, -100},
    {"Sharpness", Kind::Int, &CAppContext::Sharpness, -100},
    {"Gamma", Kind::Int, &CAppContext::Gamma, -100},
};

// Reads the current element into its field.
void ReadField(const CXmlDocument& xml, const WorkingField& f, CAppContext& ctx)
{
    // The document must already stand on the element of f. An attribute that is missing from a
    // present element reads as 0 and does not keep the default: "Resolution" without Width sets
    // Width to 0, not 2592.
    switch (f.Type) {
    case Kind::Int:
        // Int rows must have a Value, since it is used here without a null check.
        ctx.*f.Value = ParseLeadingInt(xml.GetData());
        break;
    case Kind::Text:
        ctx.FilePath = xml.GetData();
        break;
    case Kind::Resolution:
        ctx.Width = AttribInt(xml, "Width");
        ctx.Height = AttribInt(xml, "Height");
        break;
    case Kind::NameType:
        ctx.NameType = ParseLeadingInt(xml.GetData());
        ctx.CusName = xml.GetAttrib("CusName");
        break;
    case Kind::CropArea:
        ctx.CROPAREA = ParseLeadingInt(xml.GetData());
        ctx.CropAreaRect = IntRect{AttribInt(xml, "Left"), AttribInt(xml, "Top"), AttribInt(xml, "Right"),
                                   AttribInt(xml, "Bottom")};
        break;
    case Kind::CameraTwoPos:
        ctx.cameraTwoPosX = AttribInt(xml, "X");
        ctx.cameraTwoPosY = AttribInt(xml, "Y");
        break;
    }
}

// Adds the element of one field after the current element.
void WriteField(CXmlDocument& xml, const WorkingField& f, const CAppContext& ctx)
{
    // Attributes go to the element added last, so in each case the element is added before its
    // attributes.
    switch (f.Type) {
    case Kind::Int:
        AddInt(xml, f.Element, ctx.*f.Value);
        break;
    case Kind::Text:
        xml.AddElem(f.Element, ctx.FilePath);
        break;
    case Kind::Resolution:
        xml.AddElem(f.Element, "1");
        xml.AddAttrib("Width", ctx.Width);
        xml.AddAttrib("Height", ctx.Height);
        break;
    case Kind::NameType:
        AddInt(xml, f.Element, ctx.NameType);
        xml.AddAttrib("CusName", ctx.CusName);
        break;
    case Kind::CropArea:
        AddInt(xml, f.Element, ctx.CROPAREA);
        xml.AddAttrib("Left", ctx.CropAreaRect.Left);
        xml.AddAttrib("Top", ctx.CropAreaRect.Top);
        xml.AddAttrib("Right", ctx.CropAreaRect.Right);
        xml.AddAttrib("Bottom", ctx.CropAreaRect.Bottom);
        break;
    case Kind::CameraTwoPos:
        xml.AddElem(f.Element);
        xml.AddAttrib("X", ctx.cameraTwoPosX);
        xml.AddAttrib("Y", ctx.cameraTwoPosY);
        break;
    }
}

}  // namespace

void CAppContext::ResetWorkingSettings()
{
    // Rows without a Value are skipped; their members, and the extra parts of NameType and
    // CropArea, are set one by one below. A new kind with such parts needs its own lines there.
    for (const WorkingField& f : kFields)
        if (f.Value)
            this->*f.Value = f.Default;
    Width = 2592;
    Height = 1944;
    FilePath = UserDocumentsFolder().string();
    CusName = "IMG";
    CropAreaRect = IntRect{10, 10, 100, 100};
    cameraTwoPosX = cameraTwoPosY = 0;
}

// 0 when the file cannot be loaded or has no "LastSetting"; no field is changed in either case.
int CAppContext::LoadWorkingSettings()
{
    CXmlDocument xml;
    return xml.Load(CfgFile("lastSetting.xml")) ? LoadWorkingSettings(xml) : 0;
}

// Fields whose element is missing keep their value, so ResetWorkingSettings belongs before this
// call. The product configuration must be read earlier too, because SupportDPI and SupportBarCode
// decide below which values are accepted.
int CAppContext::LoadWorkingSettings(CXmlDocument& xml)
{
    if (!xml.FindElem("LastSetting"))
        return 0;
    xml.IntoElem();
    // ReadField needs the element found by the lookup just before it, so a missing one skips the
    // row, together with the checks on its value.
    for (const WorkingField& f : kFields) {
        if (!xml.FindElem(f.Element))
            continue;
        ReadField(xml, f, *this);
        // Values the product configuration does not offer fall back to the default.
        if (f.Value == &CAppContext::ResolutionShowMode && SupportDPI == 0)
            ResolutionShowMode = 0;
        // Only the value 2 depends on bar code support: with SupportBarCode 0 a stored 2 becomes
        // 0, while a stored 1 stays 1. CusName, read from the same element, is kept either way.
        if (f.Value == &CAppContext::NameType && NameType == 2 && SupportBarCode == 0)
            NameType = 0;
    }
    return 1;
}

// Built from an empty document with every row written, defaults included. Elements of an existing
// file that have no row in the table are therefore not carried over when it is saved.
std::string CAppContext::WorkingSettingsText() const
{
    CXmlDocument xml;
    xml.AddElem("LastSetting");
    xml.IntoElem();
    for (const WorkingField& f : kFields)
        WriteField(xml, f, *this);
    return xml.ToString();
}

int CAppContext::SaveWorkingSettings(SettingsTarget* where) const
{
    const SettingsTarget target = SettingsWriteTarget(CfgFile("lastSetting.xml"), "LastSetting");
    // Reported before the write, so the caller learns the target even when the result is 0.
    if (where)
        *where = target;
    // The whole text is built in memory first and handed over in one call, which replaces the file
    // as a unit.
    return WriteFileAtomically(target.path, WorkingSettingsText()) ? 1 : 0;
}

}  // namespace pell
