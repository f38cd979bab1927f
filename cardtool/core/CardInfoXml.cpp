#include "cardtool/core/CardInfoXml.h"

#include "platform/xml/XmlDocument.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace pell::cardtool {
namespace {

constexpr std::array<std::string_view, 11> kElements = {"Name", "Sex",  "MZ",   "Year",       "Month",          "Day",
                                                        "Addr", "ICNO", "Auth", "ExpiryDate", "HeadPicFullName"};

void Configure(CXmlDocument& doc)
{
    doc.SetDeclaration(kCardInfoDeclaration);
    doc.SetLineEnd("\r\n");
}

bool WriteTemplate(const std::filesystem::path& file)
{
    CXmlDocument doc;
    Configure(doc);
    doc.AddElem("ICInfo");
    doc.IntoElem();
    for (std::string_view e : kElements)
        doc.AddElem(e);
    return doc.Save(file);
}

// The document is usable when it parses and its root is ICInfo.
bool LoadInfo(CXmlDocument& doc, const std::filesystem::path& file)
{
    if (!doc.Load(file))
        return false;
    return doc.FindElem("ICInfo");
}

// Sets the text of the root's element `name`, adding the element at the end when an
// earlier file lacks it.
void SetElement(CXmlDocument& doc, std::string_view name, std::string_view value)
{
    doc.ResetPos();
    doc.FindElem("ICInfo");
    doc.IntoElem();
    if (doc.FindElem(name)) {
        doc.SetData(value);
        return;
    }
    doc.AddElem(name, value);  // nothing is current after a failed search: appended
}

}  // namespace

bool ExportCardInfo(const std::filesystem::path& file, const CardData& card)
{
    std::vector<std::pair<std::string_view, std::string>> values;
    if (card.front) {
        values = {{"Name", card.name},   {"Sex", card.sex},      {"MZ", card.nation},
                  {"Year", card.year},   {"Month", card.month},  {"Day", card.day},
                  {"Addr", card.address}, {"ICNO", card.idNumber}, {"HeadPicFullName", card.portraitCopy}};
    } else {
        values = {{"Auth", card.authority}, {"ExpiryDate", card.validity}};
    }
    CXmlDocument doc;
    if (!LoadInfo(doc, file) && !(WriteTemplate(file) && LoadInfo(doc, file)))
        return false;
    Configure(doc);
    for (const auto& [name, value] : values)
        SetElement(doc, name, value);
    return doc.Save(file);
}

}  // namespace pell::cardtool
