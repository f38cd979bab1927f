/*
 * Turns element contents and attributes into integers and strings for the settings readers, and
 * integers back into elements. Numbers go through ParseLeadingInt, and a failed element lookup
 * returns before the output is touched.
 */
#include "capture/app/SettingsXml.h"

#include "platform/xml/LeadingInt.h"

namespace pell::settings_xml {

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

}  // namespace pell::settings_xml
