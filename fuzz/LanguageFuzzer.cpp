// The language files on damaged content: the same bytes as lang/Language.xml (which
// language) and as the language's text file that overlays the built-in texts.

#include "capture/settings/UIConfig.h"
#include "fuzz/ScratchFolder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static pell::CUIConfig texts(pell::fuzz::ScratchFolder());
    pell::fuzz::WriteScratchFile("lang/Language.xml", data, size);
    (void)texts.ReadLanguageName();
    pell::fuzz::WriteScratchFile("lang/Fuzz_UIConfig.mrc", data, size);
    texts.FillDefaults();
    texts.LoadLanguage("Fuzz");
    (void)texts.Text("ColorShoot");
    return 0;
}
