/*
 * Moves the watermark settings to and from one XML element, whose text holds the enabled flag and
 * whose attributes hold the rest. Loading by file name parses, then passes the document to the
 * overload that fills the fields. Loader and saver each spell out the attribute names, so a
 * renamed field must change in both.
 */
#include "capture/image/watermark/WaterMarkSettings.h"

#include "platform/xml/LeadingInt.h"
#include "platform/xml/SettingsWriteTarget.h"
#include "platform/xml/XmlDocument.h"

namespace pell {

std::string WaterMarkConfigFile(const std::string& programFolder)
{
    // No separator is inserted, so the folder must end in one: "app/" gives
    // "app/cfg/WaterMarkConfig.xml".
    return programFolder + "cfg/WaterMarkConfig.xml";
}

void LoadWaterMarkSettings(const std::string& file, WaterMarkSettings& settings)
{
    CXmlDocument xml;
    if (xml.Load(file))
        LoadWaterMarkSettings(xml, settings);
}

void LoadWaterMarkSettings(CXmlDocument& xml, WaterMarkSettings& settings)
{
    // All three steps come before the first assignment, so a failed one leaves no field
    // half-loaded.
    if (!xml.FindElem("WaterMarkList") || !xml.IntoElem() || !xml.FindElem("WaterMark"))
        return;
    auto number = [&](const char* name) { return ParseLeadingInt(xml.GetAttrib(name)); };
    settings.enabled = ParseLeadingInt(xml.GetData());
    settings.x = number("x");
    settings.y = number("y");
    settings.angle = number("angle");
    settings.mode = number("mode");
    settings.transparent = number("transparent");
    settings.text = xml.GetAttrib("text");
    settings.addTime = number("addTime");
    settings.fontFaceName = xml.GetAttrib("fontFaceName");
    settings.color = number("color");
}

bool SaveWaterMarkSettings(const std::string& file, const WaterMarkSettings& settings)
{
    CXmlDocument xml;
    xml.AddElem("WaterMarkList");
    // Steps inside the list so that WaterMark becomes its child, where the loader looks for it.
    xml.IntoElem();
    xml.AddElem("WaterMark", std::to_string(settings.enabled));
    xml.AddAttrib("x", settings.x);
    xml.AddAttrib("y", settings.y);
    xml.AddAttrib("angle", settings.angle);
    xml.AddAttrib("mode", settings.mode);
    xml.AddAttrib("transparent", settings.transparent);
    xml.AddAttrib("text", settings.text);
    xml.AddAttrib("addTime", settings.addTime);
    xml.AddAttrib("fontFaceName", settings.fontFaceName);
    xml.AddAttrib("color", settings.color);
    xml.OutOfElem();
    // A file that exists but cannot be read is kept; the new settings go beside it.
    return xml.Save(SettingsWriteTarget(file, "WaterMarkList").path);
}

}  // namespace pell
