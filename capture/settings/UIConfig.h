#pragma once
// The process-wide table of user-interface texts. It starts with the built-in
// Chinese texts and is overlaid from lang/<language>_UIConfig.mrc; every window
// copies the texts it needs by key when it is created. Nothing is written back.

#include <string>
#include <string_view>
#include <vector>

namespace pell {

class CXmlDocument;

class CUIConfig {
public:
    // Fills the built-in texts, then loads the language named in lang/Language.xml.
    // `programFolder` ends with "/".
    explicit CUIConfig(std::string programFolder);

    // Every entry back to its built-in text.
    void FillDefaults();
    // Text of "Language" in lang/Language.xml; empty when the file, root or child is missing.
    std::string ReadLanguageName() const;
    // Overlays the texts of lang/<name>_UIConfig.mrc; a missing or unreadable file
    // changes nothing, and so does a name holding a "/" (it would leave lang/).
    void LoadLanguage(const std::string& name);
    // The same two on a document already parsed (the file's content).
    static std::string LanguageNameIn(CXmlDocument& xml);
    void LoadLanguage(CXmlDocument& xml);

    // The entry for a key of the language file; empty text for an unknown key.
    const std::string& Text(std::string_view key) const;
    // The stamp colour name "印章" (built in; no language file entry).
    const std::string& StampColorName() const;

private:
    std::string programFolder_;
    std::vector<std::string> texts_;  // one per key, in lookup order
    std::string stampColorName_;
};

}  // namespace pell
