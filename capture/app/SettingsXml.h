#pragma once
// Small readers and writers shared by the settings files: one value per element,
// integers by the leading-decimal rule, a missing element leaving the value alone.

#include "platform/xml/XmlDocument.h"

#include <string>

namespace pell::settings_xml {

// Reads the next child named `name` into `value`; false (value untouched) when missing.
bool ReadInt(CXmlDocument& xml, const char* name, int& value);
bool ReadText(CXmlDocument& xml, const char* name, std::string& value);
// An attribute of the current element as an integer; 0 when missing.
int AttribInt(const CXmlDocument& xml, const char* name);
// Adds a child holding `value` in decimal.
void AddInt(CXmlDocument& xml, const char* name, int value);

}  // namespace pell::settings_xml
