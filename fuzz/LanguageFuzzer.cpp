// The language files on damaged content, parsed from memory as the readers parse
// a file's content: the same bytes as lang/Language.xml (which language) and as the
// language's text file that overlays the built-in texts.

#include "capture/settings/UIConfig.h"
#include "fuzz/ScratchFolder.h"
#include "platform/xml/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static pell::CUIConfig texts(pell::fuzz::ScratchFolder());
    pell::CXmlDocument xml;
    if (!xml.SetDoc(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    (void)pell::CUIConfig::LanguageNameIn(xml);
    xml.ResetPos();
    texts.FillDefaults();
    texts.LoadLanguage(xml);
    (void)texts.Text("ColorShoot");
    return 0;
}
