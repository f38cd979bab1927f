/*
 * Keeps the interface texts in one vector whose slots follow the built-in tables, the main table
 * first and the extra one behind it. KeyIndex, FillDefaults and LoadLanguage all depend on this
 * numbering. The defaults must be filled before a language is loaded, because loading assigns by
 * slot and touches only the entries it finds.
 */
#include "capture/settings/UIConfig.h"

#include "capture/settings/UITextTable.h"
#include "platform/xml/XmlDocument.h"

#include <unordered_map>

namespace pell {

namespace {

// The three watermark keys are searched a second time right after this key, so a
// language file may hold them at either place.
constexpr std::string_view kSecondWatermarkLookupAfter = "adjustVideoWarning";
constexpr std::string_view kWatermarkKeys[] = {"waterMarkStatic", "waterMarkCheckBox", "waterMarkButton"};

// Menu entries get their mnemonic and accelerator appended to the language file's text.
struct MenuSuffix {
    std::string_view Key;
    std::string_view Suffix;
};
constexpr MenuSuffix kMenuSuffixes[] = {
    {"openFileMenu", "(&O)\tCtrl+O"},
    {"copyFileMenu", "(&C)\tCtrl+C"},
    {"renameFileMenu", "(&R)\tCtrl+R"},
    {"delFileMenu", "(&D)\tCtrl+D"},
};

const std::unordered_map<std::string_view, size_t>& KeyIndex()
{
    // With 200 main entries, extra entry 3 gets slot 203. emplace keeps the first slot of a
    // repeated key, so a main entry wins over an extra one of the same name.
    static const std::unordered_map<std::string_view, size_t> index = [] {
        std::unordered_map<std::string_view, size_t> m;
        const auto entries = BuiltInUITexts();
        for (size_t i = 0; i < entries.size(); ++i)
            m.emplace(entries[i].Key, i);
        const auto extras = BuiltInExtraUITexts();
        for (size_t i = 0; i < extras.size(); ++i)
            m.emplace(extras[i].Key, entries.size() + i);
        return m;
    }();
    return index;
}

// Table indices in the order a language file is searched.
const std::vector<size_t>& LookupOrder()
{
    static const std::vector<size_t> order = [] {
        std::vector<size_t> o;
        const auto entries = BuiltInUITexts();
        // The watermark slots are added again behind the marker key. LoadLanguage uses every slot
        // listed here as an index into the main table, so the three keys must be there; at()
        // throws for a key in neither table.
        for (size_t i = 0; i < entries.size(); ++i) {
            o.push_back(i);
            if (entries[i].Key == kSecondWatermarkLookupAfter)
                for (std::string_view key : kWatermarkKeys)
                    o.push_back(KeyIndex().at(key));
        }
        return o;
    }();
    return order;
}

std::string_view MenuSuffixOf(std::string_view key)
{
    for (const MenuSuffix& m : kMenuSuffixes)
        if (m.Key == key)
            return m.Suffix;
    return {};
}

}  // namespace

CUIConfig::CUIConfig(std::string programFolder) : programFolder_(std::move(programFolder))
{
    FillDefaults();
    // Without a readable Language.xml the name is empty and lang/_UIConfig.mrc is tried; if that
    // does not load either, the built-in texts stay.
    LoadLanguage(ReadLanguageName());
}

void CUIConfig::FillDefaults()
{
    texts_.clear();
    for (const UITextEntry& e : BuiltInUITexts())
        texts_.emplace_back(e.Text);
    for (const UITextEntry& e : BuiltInExtraUITexts())
        texts_.emplace_back(e.Text);
    stampColorName_ = kStampColorName;
}

std::string CUIConfig::ReadLanguageName() const
{
    CXmlDocument xml;
    return xml.Load(programFolder_ + "/lang/Language.xml") ? LanguageNameIn(xml) : std::string();
}

std::string CUIConfig::LanguageNameIn(CXmlDocument& xml)
{
    if (!xml.FindElem("Setting"))
        return {};
    xml.IntoElem();
    return xml.FindElem("Language") ? xml.GetData() : std::string();
}

void CUIConfig::LoadLanguage(const std::string& name)
{
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return;
    CXmlDocument xml;
    if (xml.Load(programFolder_ + "/lang/" + name + "_UIConfig.mrc"))
        LoadLanguage(xml);
}

void CUIConfig::LoadLanguage(CXmlDocument& xml)
{
    if (!xml.FindElem("Setting"))
        return;
    xml.IntoElem();
    const auto entries = BuiltInUITexts();
    // The search moves forward through the file, which is why the order matters. A watermark key
    // found at its second place overwrites the text from the first. The menu suffix goes only onto
    // text from the file: "Open" for openFileMenu becomes "Open(&O)" plus a tab and "Ctrl+O".
    for (size_t i : LookupOrder()) {
        const std::string_view key = entries[i].Key;
        if (xml.FindElem(key))
            texts_[i] = xml.GetData().append(MenuSuffixOf(key));
    }
    // The later texts are each searched from the start of the root.
    const auto extras = BuiltInExtraUITexts();
    for (size_t i = 0; i < extras.size(); ++i) {
        // The reset leaves the root as well, so it has to be found and entered again for each key.
        xml.ResetPos();
        xml.FindElem("Setting");
        xml.IntoElem();
        if (xml.FindElem(extras[i].Key))
            texts_[entries.size() + i] = xml.GetData();
    }
}

const std::string& CUIConfig::Text(std::string_view key) const
{
    // Static, so that the returned reference outlives the call. A reference into texts_ lasts only
    // until FillDefaults clears the vector, and a later LoadLanguage can change its text.
    static const std::string empty;
    const auto& index = KeyIndex();
    auto it = index.find(key);
    return it == index.end() ? empty : texts_[it->second];
}

const std::string& CUIConfig::StampColorName() const
{
    return stampColorName_;
}

}  // namespace pell
