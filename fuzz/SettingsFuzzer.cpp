// The settings file readers on damaged files. The first byte picks the file, the
// rest is its content, parsed from memory as the readers parse a file's content;
// what was read is turned back into the file's text, as a session's end does
// before it writes (the staged write itself stays out: its syscalls would cost
// most of each run).

#include "capture/app/AppContext.h"
#include "capture/image/watermark/WaterMarkSettings.h"
#include "capture/settings/BatchProcessorCallerFile.h"
#include "fuzz/ScratchFolder.h"
#include "platform/xml/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

pell::CAppContext& Context()
{
    static pell::CAppContext* context = [] {
        auto* c = new pell::CAppContext(pell::fuzz::ScratchFolder());
        c->SaveOnExit = false;
        return c;
    }();
    return *context;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    pell::CAppContext& context = Context();
    pell::CXmlDocument xml;
    // A file that does not parse leaves every reader's values as they were.
    if (!xml.SetDoc(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)))
        return 0;
    switch (data[0] % 6) {
    case 0:
        context.SetProductConfigDefaults();
        context.ReadProductConfig(xml);
        break;
    case 1:
        context.ResetWorkingSettings();
        context.LoadWorkingSettings(xml);
        (void)context.WorkingSettingsText();
        break;
    case 2:
        context.SetUserConfigDefaults();
        context.ReadUserConfig(xml);
        break;
    case 3:
        context.ReadCaptureModes(xml);
        (void)context.CaptureModesText();
        break;
    case 4: {
        pell::WaterMarkSettings settings;
        pell::LoadWaterMarkSettings(xml, settings);
        break;
    }
    default:
        (void)pell::BatchCallersText(pell::ReadBatchCallers(xml));
        break;
    }
    return 0;
}
