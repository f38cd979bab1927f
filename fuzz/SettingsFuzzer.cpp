// The settings file readers on damaged files. The first byte picks the file, the
// rest is its content; what was read is turned back into the file's text, as a
// session's end does before it writes (the staged write itself stays out: its
// syscalls would cost most of each run).

#include "capture/app/AppContext.h"
#include "capture/image/watermark/WaterMarkSettings.h"
#include "capture/settings/BatchProcessorCallerFile.h"
#include "fuzz/ScratchFolder.h"

#include <cstddef>
#include <cstdint>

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
    using pell::fuzz::WriteScratchFile;
    pell::CAppContext& context = Context();
    const uint8_t* text = data + 1;
    const size_t length = size - 1;
    switch (data[0] % 6) {
    case 0:
        WriteScratchFile("cfg/config.xml", text, length);
        context.SetProductConfigDefaults();
        context.ReadProductConfig();
        break;
    case 1:
        WriteScratchFile("cfg/lastSetting.xml", text, length);
        context.ResetWorkingSettings();
        context.LoadWorkingSettings();
        (void)context.WorkingSettingsText();
        break;
    case 2:
        WriteScratchFile("cfg/UserInfoConfig.xml", text, length);
        context.SetUserConfigDefaults();
        context.ReadUserConfig();
        break;
    case 3: {
        context.ReadCaptureModes(WriteScratchFile("cfg/captureMode.xml", text, length));
        (void)context.CaptureModesText();
        break;
    }
    case 4: {
        pell::WaterMarkSettings settings;
        pell::LoadWaterMarkSettings(WriteScratchFile("cfg/WaterMarkConfig.xml", text, length), settings);
        break;
    }
    default: {
        (void)pell::BatchCallersText(
            pell::ReadBatchCallers(WriteScratchFile("BatchProcessorCallerConfig.xml", text, length)));
        break;
    }
    }
    return 0;
}
