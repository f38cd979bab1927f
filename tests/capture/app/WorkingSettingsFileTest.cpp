/*
 * Checks the life of cfg/lastSetting.xml: CAppContext reads it on construction and writes it on
 * destruction. One test fixes the exact bytes of the written file and sends every stored field
 * through a second start, others cover the defaults and the rules for incomplete or damaged files.
 * The last one makes the write fail and expects the old files to survive. Scopes matter
 * throughout, since a context has to be destroyed before its file can be compared, and the folder
 * has to outlive the context.
 */
#include "capture/app/AppContext.h"
#include "tests/support/TempProgramFolder.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>

namespace pell {
namespace {

using test::TempProgramFolder;
using test::XmlFile;

// Every stored field set away from its default (negative values included), and the
// exact file the exit write must produce for them.
void SetEveryStoredField(CAppContext& c)
{
    // A field left at its default here could be lost on reading without the round trip noticing,
    // so a newly stored field needs a different value here and its line in the expected file.
    c.Width = 1600;
    c.Height = 1200;
    c.DPI = 300;
    c.ResolutionShowMode = 1;
    c.VideoType = 2;
    c.FileType = 5;
    c.ColorType = 2;
    // The ampersand and the angle brackets have to be escaped in element text, and the quotes in
    // CusName below in an attribute value.
    c.FilePath = "/srv/扫描 & <归档>";
    c.NameType = 1;
    c.CusName = "合同\"A\"";
    c.AdjustSkew = 0;
    c.AutoFrame = 1;
    c.CompressRatio = 35;
    c.WindowSate = 3;
    c.RotateMode = 2;
    c.CROPAREA = 1;
    c.CropAreaRect = IntRect{-4, 5, 640, 480};
    c.Denoise = 1;
    c.Language = 2;
    c.Combine = 1;
    c.cameraTwoPosX = -12;
    c.cameraTwoPosY = -34;
    c.openCameraTwo = 1;
    c.openCameraTwoCusPos = 1;
    c.AutoTextInc = 1;
    c.AtuoBgDec = 1;
    c.BrightnessBalance = 1;
    c.AdjustImageOnBegining = 1;
    c.CaptureModeIndex = 3;
    c.TextRotate = 1;
    c.AdjustSkewText = 1;
    c.Brightness = 10;
    c.Contrast = -100;
    c.Hue = -5;
    c.Saturation = 64;
    c.Sharpness = 0;
    c.Gamma = 120;
}

// The order of the elements is part of the format, because reading goes forwards only and would
// miss an element that stands before one already found.
constexpr const char* kEveryFieldFile =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<LastSetting>\n"
    "<Resolution Width=\"1600\" Height=\"1200\">1</Resolution>\n"
    "<DPI>300</DPI>\n"
    "<ResolutionShowMode>1</ResolutionShowMode>\n"
    "<VideoType>2</VideoType>\n"
    "<FileType>5</FileType>\n"
    "<ColorType>2</ColorType>\n"
    "<FilePath>/srv/扫描 &amp; &lt;归档&gt;</FilePath>\n"
    "<NameType CusName=\"合同&quot;A&quot;\">1</NameType>\n"
    "<AdjustSkew>0</AdjustSkew>\n"
    "<AutoFrame>1</AutoFrame>\n"
    "<CompressRatio>35</CompressRatio>\n"
    "<WindowSate>3</WindowSate>\n"
    "<RotateMode>2</RotateMode>\n"
    "<CROPAREA Left=\"-4\" Top=\"5\" Right=\"640\" Bottom=\"480\">1</CROPAREA>\n"
    "<Denoise>1</Denoise>\n"
    "<Language>2</Language>\n"
    "<Combine>1</Combine>\n"
    "<cameraTwoPos X=\"-12\" Y=\"-34\"/>\n"
    "<openCameraTwo>1</openCameraTwo>\n"
    "<openCameraTwoCusPos>1</openCameraTwoCusPos>\n"
    "<AutoTextInc>1</AutoTextInc>\n"
    "<AtuoBgDec>1</AtuoBgDec>\n"
    "<BrightnessBalance>1</BrightnessBalance>\n"
    "<AdjustImageOnBegining>1</AdjustImageOnBegining>\n"
    "<CaptureModeIndex>3</CaptureModeIndex>\n"
    "<TextRotate>1</TextRotate>\n"
    "<AdjustSkewText>1</AdjustSkewText>\n"
    "<Brightness>10</Brightness>\n"
    "<Contrast>-100</Contrast>\n"
    "<Hue>-5</Hue>\n"
    "<Saturation>64</Saturation>\n"
    "<Sharpness>0</Sharpness>\n"
    "<Gamma>120</Gamma>\n"
    "</LastSetting>\n";

TEST(WorkingSettingsFile, ExitWriteHasTheExactLayoutAndTheNextStartRestoresEveryField)
{
    TempProgramFolder dir;
    {
        // Leaving this block destroys the context, which writes the file compared below.
        CAppContext ctx(dir.Folder());
        SetEveryStoredField(ctx);
    }
    // If the first write is already wrong, the test stops here, since the second start would only
    // repeat the error.
    ASSERT_EQ(dir.Read("cfg/lastSetting.xml"), kEveryFieldFile);
    {
        // Only a few fields are compared one by one, mainly those with escaped text, negative
        // numbers or several parts. The rest are covered by the second write.
        CAppContext ctx(dir.Folder());
        EXPECT_EQ(ctx.FilePath, "/srv/扫描 & <归档>");
        EXPECT_EQ(ctx.CusName, "合同\"A\"");
        EXPECT_EQ(ctx.CropAreaRect, (IntRect{-4, 5, 640, 480}));
        EXPECT_EQ(ctx.CaptureModeIndex, 3);
        // Run-time state is never stored.
        EXPECT_TRUE(ctx.SessionFiles.empty());
    }
    // Every field made it back: the second exit writes the same bytes.
    EXPECT_EQ(dir.Read("cfg/lastSetting.xml"), kEveryFieldFile);
}

TEST(WorkingSettingsFile, FirstStartUsesTheDefaults)
{
    TempProgramFolder dir;
    CAppContext ctx(dir.Folder());
    // There is no file yet, as it would first appear when this context is destroyed. The call
    // returns 0 and must leave the defaults as they are.
    EXPECT_EQ(ctx.LoadWorkingSettings(), 0);
    EXPECT_EQ(ctx.Width, 2592);
    EXPECT_EQ(ctx.Height, 1944);
    EXPECT_EQ(ctx.DPI, 200);
    EXPECT_EQ(ctx.FileType, 1);
    EXPECT_EQ(ctx.CusName, "IMG");
    EXPECT_EQ(ctx.CaptureModeIndex, -1);
    EXPECT_EQ(ctx.CropAreaRect, (IntRect{10, 10, 100, 100}));
    EXPECT_EQ(ctx.Gamma, -100);
    // The default folder depends on the environment, so only its presence is checked.
    EXPECT_FALSE(ctx.FilePath.empty());
    // Pointers to members let one loop compare many int fields of the same context.
    const std::pair<int CAppContext::*, int> others[] = {
        {&CAppContext::VideoType, 1},   {&CAppContext::AdjustSkew, 1},  {&CAppContext::CompressRatio, 20},
        {&CAppContext::Brightness, -100}, {&CAppContext::Contrast, -100}, {&CAppContext::Hue, -100},
        {&CAppContext::Saturation, -100}, {&CAppContext::Sharpness, -100}, {&CAppContext::ColorType, 0},
        {&CAppContext::NameType, 0},    {&CAppContext::CROPAREA, 0},    {&CAppContext::cameraTwoPosX, 0},
        {&CAppContext::SupportDPI, 1},  {&CAppContext::SupportGray, 1}, {&CAppContext::SupportPDF, 0},
    };
    for (const auto& [field, expected] : others)
        EXPECT_EQ(ctx.*field, expected);
    EXPECT_EQ(ctx.ApplicationTitle, "Capdesk");
}

TEST(WorkingSettingsFile, ReadRules)
{
    struct Case {
        const char* what;
        // None means that no product configuration is written, so its defaults apply: DPI support
        // on, barcode support off.
        std::optional<std::string> config;  // body of cfg/config.xml
        std::string lastSetting;             // whole cfg/lastSetting.xml
        std::function<void(const CAppContext&)> check;
    };
    // A missing element keeps its default, but an element that is present without its attributes
    // overwrites it: Resolution without Width gives 0, not 2592. A file that is not well formed is
    // refused as a whole, so the DPI of 300 in the last row is not taken although it stands before
    // the damage.
    const Case cases[] = {
        {"an element before one found earlier is not seen", {},
         XmlFile("LastSetting", "<FileType>3</FileType>\n<DPI>300</DPI>\n<ColorType>2</ColorType>\n"),
         [](const CAppContext& c) {
             // DPI is looked for before FileType. Once it is found, the search stands behind
             // FileType 3, which is passed over and leaves the default 1, while ColorType still
             // lies ahead. Elements missing altogether, such as Resolution, do not move the search
             // on.
             EXPECT_EQ(c.DPI, 300);
             EXPECT_EQ(c.FileType, 1);
             EXPECT_EQ(c.ColorType, 2);
         }},
        {"barcode naming falls back to the prefix rule without barcode support", {},
         XmlFile("LastSetting", "<NameType CusName=\"Scan\">2</NameType>\n"),
         [](const CAppContext& c) {
             // Only the naming rule changes from 2 to 0; the prefix from the same element is kept.
             EXPECT_EQ(c.NameType, 0);
             EXPECT_EQ(c.CusName, "Scan");
         }},
        {"barcode naming stays with barcode support", "<SupportBarCode>1</SupportBarCode>\n",
         XmlFile("LastSetting", "<NameType CusName=\"Scan\">2</NameType>\n"),
         [](const CAppContext& c) { EXPECT_EQ(c.NameType, 2); }},
        {"DPI display is off without DPI support", "<SupportDPI>0</SupportDPI>\n",
         XmlFile("LastSetting", "<ResolutionShowMode>1</ResolutionShowMode>\n"),
         [](const CAppContext& c) { EXPECT_EQ(c.ResolutionShowMode, 0); }},
        {"DPI display stays with DPI support", {},
         XmlFile("LastSetting", "<ResolutionShowMode>1</ResolutionShowMode>\n"),
         [](const CAppContext& c) { EXPECT_EQ(c.ResolutionShowMode, 1); }},
        {"missing attributes give 0 and the empty prefix", {},
         XmlFile("LastSetting", "<Resolution>1</Resolution>\n<NameType>1</NameType>\n<CROPAREA Left=\"7\">1</CROPAREA>\n"),
         [](const CAppContext& c) {
             EXPECT_EQ(c.Width, 0);
             EXPECT_EQ(c.Height, 0);
             EXPECT_EQ(c.CusName, "");
             // Left is given and the other three sides become 0, so nothing of the default
             // rectangle 10, 10, 100, 100 remains.
             EXPECT_EQ(c.CropAreaRect, (IntRect{7, 0, 0, 0}));
             EXPECT_EQ(c.CROPAREA, 1);
         }},
        {"integers by the leading-digits rule, text as it stands", {},
         XmlFile("LastSetting", "<DPI> 250dpi</DPI>\n<FileType>jpg</FileType>\n<FilePath> /data/scans </FilePath>\n"
                                "<CaptureModeIndex>-1</CaptureModeIndex>\n"),
         [](const CAppContext& c) {
             // Leading blanks are skipped and reading stops at the first character that is no
             // digit, so " 250dpi" gives 250. "jpg" gives 0 rather than the default 1, because the
             // element itself was found.
             EXPECT_EQ(c.DPI, 250);
             EXPECT_EQ(c.FileType, 0);
             // Text is not trimmed, so the blanks around the path belong to the value.
             EXPECT_EQ(c.FilePath, " /data/scans ");
             EXPECT_EQ(c.CaptureModeIndex, -1);
         }},
        {"another root keeps every default", {}, XmlFile("Settings", "<DPI>300</DPI>\n"),
         [](const CAppContext& c) { EXPECT_EQ(c.DPI, 200); }},
        {"a damaged file keeps every default", {}, "<?xml version=\"1.0\"?>\n<LastSetting>\n<DPI>300</DPI>\n",
         [](const CAppContext& c) { EXPECT_EQ(c.DPI, 200); }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        TempProgramFolder dir;
        if (tc.config)
            dir.Write("cfg/config.xml", XmlFile("Config", *tc.config));
        dir.Write("cfg/lastSetting.xml", tc.lastSetting);
        // Both files have to be in place before this line: construction reads them, and the
        // support switches from config.xml decide which naming rule and display mode may stay.
        CAppContext ctx(dir.Folder());
        tc.check(ctx);
    }
}

// Ignores SIGXFSZ and caps the size of written files for its lifetime; the cap
// applies to root as well, so it stands in for a full disk.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process when a write passes the limit. With the signal
        // ignored the write fails with an error instead, which is what the code under test should
        // meet.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays as it was, because a process
        // without privileges could not raise it again in the destructor.
        rlimit capped = saved_;
        capped.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeCap()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        // The handler comes back after the limit, so no write can meet the cap while the default
        // action of the signal is in force.
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    // Holds the former soft and hard limits of the whole process; until they are restored, every
    // file the process writes is capped.
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(WorkingSettingsFile, AFailedExitWriteKeepsThePreviousFiles)
{
    TempProgramFolder dir;
    // The previous files are written before the cap is set, so their own length does not matter.
    const std::string oldSettings = XmlFile("LastSetting", "<DPI>300</DPI>\n");
    const std::string oldModes = XmlFile("ModeConfig", "<Mode DetectClr=\"0\" BrightBalance=\"0\" BackClean=\"0\" "
                                                       "Text=\"0\" Denoice=\"0\">原图</Mode>\n");
    dir.Write("cfg/lastSetting.xml", oldSettings);
    dir.Write("cfg/captureMode.xml", oldModes);
    {
        // 64 bytes are less than either new file needs, so both writes fail. Reading is not
        // limited, and the context still loads the old files normally.
        FileSizeCap cap(64);  // outlives the context, whose destruction writes both files
        CAppContext ctx(dir.Folder());
        ASSERT_EQ(ctx.DPI, 300);
        // Both the settings and the mode list are changed, so a write that got through would show
        // up as a difference below.
        ctx.DPI = 150;
        ctx.CaptureModes.push_back(CaptureMode{"文档", false, true, true, true, false});
    }
    // By now the context has tried to write and the cap is lifted again, because the block
    // destroys them in that order.
    EXPECT_EQ(dir.Read("cfg/lastSetting.xml"), oldSettings);
    EXPECT_EQ(dir.Read("cfg/captureMode.xml"), oldModes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Root() / "cfg"), {}), 2);  // no temporary left
}

}  // namespace
}  // namespace pell
