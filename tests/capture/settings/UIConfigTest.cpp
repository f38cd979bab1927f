#include "capture/settings/UIConfig.h"
#include "capture/settings/UITextTable.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace pell {
namespace {

using test::TempProgramFolder;
using test::XmlFile;

TEST(UIConfig, BuiltInTexts)
{
    std::set<std::string_view> keys;
    for (const UITextEntry& e : BuiltInUITexts()) {
        // The insertion reports whether the key was new, so a key used twice is named in the
        // message.
        EXPECT_TRUE(keys.insert(e.Key).second) << "twice: " << e.Key;
        EXPECT_FALSE(e.Text.empty()) << e.Key;
    }
    // With the keyless stamp colour name the table has 162 entries (the burst
    // dialog's merge failure is one of ours).
    EXPECT_EQ(keys.size(), 161u);

    TempProgramFolder dir;  // no language files at all
    CUIConfig ui(dir.Folder());
    // The built-in menu texts do not follow the pattern used for language files. Here rename has
    // the mnemonic M and delete ends in two tabs and Del, while a language file gives them Ctrl+R
    // and Ctrl+D.
    const std::map<std::string_view, std::string_view> samples = {
        {"ColorShoot", "PDF拍摄"},
        {"captureButton", "拍照"},
        {"dpiString", "DPI"},
        {"adjustVideoWarning", "请在拍摄视野内放一张A4尺寸白底黑字文稿后点击开始按钮"},
        {"openFileMenu", "打开(&O)\tCtrl+O"},
        {"renameFileMenu", "重命名(&M)\tCtrl+M"},
        {"delFileMenu", "删除(&D)\t\tDel"},
        {"checkSignaFailedMsgTitle", "此图像非原始拍摄图像"},
    };
    for (const auto& [key, text] : samples)
        EXPECT_EQ(ui.Text(key), text) << key;
    // An unknown key gives an empty text and no error, so a misspelt key would show up only as a
    // blank.
    EXPECT_EQ(ui.Text("noSuchKey"), "");
    // This text has no key to look it up by, so it is reached through its own method.
    EXPECT_EQ(ui.StampColorName(), "印章");
}

TEST(UIConfig, LanguageFileOverlay)
{
    struct Case {
        const char* what;
        std::string body;  // children of "Setting" in the language file
        // Lists only the keys that matter to the case. A Chinese value means that the built-in
        // text has to survive the overlay.
        std::map<std::string, std::string> expected;
    };
    // In the second case captureButton is found first, so exitButton in front of it is missed and
    // stays Chinese. A waterMarkStatic behind adjustVideoWarning replaces an earlier one and moves
    // the search to its own place: waterMarkFont, now in front of that place, is missed, while
    // black behind it is found. Elements such as scanModeButton are searched separately and may
    // stand anywhere. An element that is present but empty blanks its text, and spaces are kept.
    const Case cases[] = {
        {"only the texts in the file change", "<captureButton>Take picture</captureButton>\n",
         {{"captureButton", "Take picture"}, {"exitButton", "退出"}}},
        {"an element before one found earlier is not seen",
         "<exitButton>Exit</exitButton>\n<captureButton>Take picture</captureButton>\n",
         {{"captureButton", "Take picture"}, {"exitButton", "退出"}}},
        {"menu entries get their mnemonic and accelerator",
         "<openFileMenu>Open</openFileMenu>\n<copyFileMenu>Copy</copyFileMenu>\n"
         "<renameFileMenu>Rename</renameFileMenu>\n<delFileMenu>Delete</delFileMenu>\n<proMenu>Properties</proMenu>\n",
         {{"openFileMenu", "Open(&O)\tCtrl+O"},
          {"copyFileMenu", "Copy(&C)\tCtrl+C"},
          {"renameFileMenu", "Rename(&R)\tCtrl+R"},
          {"delFileMenu", "Delete(&D)\tCtrl+D"},
          {"proMenu", "Properties"}}},
        {"watermark entries may stand after the exposure warning",
         "<adjustVideoWarning>Warning</adjustVideoWarning>\n<waterMarkStatic>Watermark</waterMarkStatic>\n"
         "<waterMarkCheckBox>On</waterMarkCheckBox>\n<waterMarkButton>Set up</waterMarkButton>\n"
         "<waterMarkFont>Font</waterMarkFont>\n",
         {{"waterMarkStatic", "Watermark"},
          {"waterMarkCheckBox", "On"},
          {"waterMarkButton", "Set up"},
          {"waterMarkFont", "Font"}}},
        {"the later watermark place wins over the earlier one",
         "<waterMarkStatic>early</waterMarkStatic>\n<adjustVideoWarning>Warning</adjustVideoWarning>\n"
         "<waterMarkStatic>late</waterMarkStatic>\n",
         {{"waterMarkStatic", "late"}, {"adjustVideoWarning", "Warning"}}},
        {"a late watermark entry hides the dialog texts before it",
         "<adjustVideoWarning>Warning</adjustVideoWarning>\n<waterMarkFont>Font</waterMarkFont>\n"
         "<waterMarkStatic>late</waterMarkStatic>\n<black>Black</black>\n",
         {{"waterMarkStatic", "late"}, {"waterMarkFont", "字体"}, {"black", "Black"}}},
        {"later texts are found wherever they stand and hide nothing",
         "<scanModeButton>Scan modes</scanModeButton>\n<captureButton>Take picture</captureButton>\n"
         "<exitButton>Exit</exitButton>\n<errorTitle>Error</errorTitle>\n",
         {{"scanModeButton", "Scan modes"}, {"captureButton", "Take picture"}, {"exitButton", "Exit"},
          {"errorTitle", "Error"}, {"zoomInButton", "放大"}}},
        {"texts are taken as they stand",
         "<shootButton> </shootButton>\n<dpiString> dpi </dpiString>\n<imageSetStatic></imageSetStatic>\n",
         {{"shootButton", " "}, {"dpiString", " dpi "}, {"imageSetStatic", ""}}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        TempProgramFolder dir;
        dir.Write("lang/Test_UIConfig.mrc", XmlFile("Setting", tc.body));
        // The folder has no Language.xml, so construction leaves the built-in texts and the next
        // call alone brings in the file.
        CUIConfig ui(dir.Folder());
        ui.LoadLanguage("Test");
        for (const auto& [key, text] : tc.expected)
            EXPECT_EQ(ui.Text(key), text) << key;
    }
}

TEST(UIConfig, LanguageChosenByLanguageXml)
{
    struct Case {
        const char* what;
        std::string languageXml;
        const char* name;
        const char* captureButton;
    };
    // The same language file is present in every case, so Language.xml alone decides whether the
    // button text changes.
    const std::string englishOnly = XmlFile("Setting", "<captureButton>Take picture</captureButton>\n");
    // The name is returned even when that language has no file. A missing element, another root
    // and a missing file all give an empty name.
    const Case cases[] = {
        {"names a language with a file", XmlFile("Setting", "<Language>English</Language>\n"), "English",
         "Take picture"},
        {"names a language without a file", XmlFile("Setting", "<Language>Chinese</Language>\n"), "Chinese", "拍照"},
        {"no Language element", XmlFile("Setting", "<Lang>English</Lang>\n"), "", "拍照"},
        {"another root", XmlFile("Config", "<Language>English</Language>\n"), "", "拍照"},
        {"no file", "", "", "拍照"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        TempProgramFolder dir;
        // An empty string in the table means that Language.xml is not created at all.
        if (!tc.languageXml.empty())
            dir.Write("lang/Language.xml", tc.languageXml);
        dir.Write("lang/English_UIConfig.mrc", englishOnly);
        CUIConfig ui(dir.Folder());
        EXPECT_EQ(ui.ReadLanguageName(), tc.name);
        // LoadLanguage is not called in this test, so the English text can only have come from
        // construction.
        EXPECT_EQ(ui.Text("captureButton"), tc.captureButton);
    }
}

TEST(UIConfig, LoadingKeepsTextsWhenTheFileIsUnusable)
{
    TempProgramFolder dir;
    dir.Write("lang/English_UIConfig.mrc", XmlFile("Setting", "<exitButton>Exit</exitButton>\n"));
    // The button element is complete but the root is never closed, and nothing may be taken from
    // such a file.
    dir.Write("lang/Broken_UIConfig.mrc", "<Setting><captureButton>Snap</captureButton>");
    dir.Write("lang/Other_UIConfig.mrc", XmlFile("Config", "<captureButton>Snap</captureButton>\n"));
    // A name that leads out of lang/ is refused rather than read from elsewhere.
    dir.Write("Outside_UIConfig.mrc", XmlFile("Setting", "<captureButton>Snap</captureButton>\n"));
    CUIConfig ui(dir.Folder());
    ui.LoadLanguage("English");
    // The name ../Outside would lead through lang/ to the file written just above, so this tests
    // the refusal and not merely a file that is absent. Had one of the unusable files been
    // accepted, the button would read Snap.
    for (const char* name : {"Missing", "Broken", "Other", "../Outside", ""})
        ui.LoadLanguage(name);
    EXPECT_EQ(ui.Text("exitButton"), "Exit");  // earlier overlays stay
    EXPECT_EQ(ui.Text("captureButton"), "拍照");
    ui.FillDefaults();
    EXPECT_EQ(ui.Text("exitButton"), "退出");
}

}  // namespace
}  // namespace pell
