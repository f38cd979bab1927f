// `devices` on a USB camera cfg/Dev.xml does not name: it lists the controls the
// program uses on that camera, no more.

#include "EmulatedCameraSession.h"

namespace pell::test {
namespace {

TEST(DevicesOnUsbCamera, ListsTheControlsTheProgramUses)
{
    struct Case {
        const char* unlisted;  // the UnlistedCamera element of cfg/Dev.xml
        std::vector<std::string> shown, hidden;
    };
    // The PanTiltZoom value decides whether the zoom control is shown, while Brightness and focus
    // appear with either value. With no UnlistedCamera element at all, none of the checked
    // controls is listed.
    const Case cases[] = {
        {"<UnlistedCamera><MODE>0</MODE><PanTiltZoom>1</PanTiltZoom></UnlistedCamera>",
         {"Brightness", "Contrast", "Zoom, Absolute", "Focus, Absolute"}, {}},
        {"<UnlistedCamera><MODE>0</MODE><PanTiltZoom>0</PanTiltZoom></UnlistedCamera>",
         {"Brightness", "Focus, Absolute"}, {"Zoom, Absolute"}},
        {"", {}, {"Brightness", "Zoom, Absolute"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlisted);
        // The one camera named here is aaaa:bbbb, while the emulated one is 1234:5678, so the
        // inserted element alone tells the cases apart.
        std::string xml = MakeDevXml({{"vid_aaaa", "pid_bbbb", 0, 0, 0, 1, 2}});
        xml.insert(xml.find("</DevConfig>"), c.unlisted);
        EmulatedCameraSession cameras(TypicalDocumentCameraSpec(), xml);
        const CommandOutcome o = cameras.Run({"devices"});
        std::string out;
        for (const std::string& line : o.out)
            out += line + "\n";
        EXPECT_EQ(o.status, 0);
        EXPECT_NE(out.find("1280*960"), std::string::npos) << out;
        // The two leading spaces and the " (" after the name make the search match a whole control
        // name, not part of a longer one.
        for (const std::string& name : c.shown)
            EXPECT_NE(out.find("  " + name + " ("), std::string::npos) << name << "\n" << out;
        for (const std::string& name : c.hidden)
            EXPECT_EQ(out.find("  " + name + " ("), std::string::npos) << name << "\n" << out;
    }
}

}  // namespace
}  // namespace pell::test
