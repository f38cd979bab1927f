// The watermark dialog offscreen: every field set through its controls reaches
// cfg/WaterMarkConfig.xml, the preview follows the controls, and Cancel keeps only
// the corrections made on opening.

#include "capture/dialogs/watermark/widgets/Dialog_WaterMarkConfig.h"
#include "capture/settings/UIConfig.h"

#include "tests/support/TempProgramFolder.h"
#include "tests/support/WidgetsApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace pell {
namespace {

// The tests share the dialog's numeric control ids, which are the object names of its widgets. One
// drives the modal call through to OK, the other holds the dialog object itself and ends with
// Cancel.
class WaterMarkDialogWidgets : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is constructed, hence the call ahead
    // of each test body.
    void SetUp() override { test::WidgetsApp(); }
    template <typename W>
    static W* Control(QWidget* dialog, int id)
    {
        // The lookup needs both the id as decimal text and the right widget class: findChild gives
        // null if W does not match the control, even when the id exists.
        return dialog->findChild<W*>(QString::number(id));
    }

    test::TempProgramFolder program;
    // Must stay declared after program, since members are initialised in order and this one reads
    // the program's folder.
    CUIConfig texts{program.Folder()};
};

TEST_F(WaterMarkDialogWidgets, OkWritesEveryFieldToTheSettingsFile)
{
    WaterMarkSettings settings;
    settings.enabled = 1;
    std::string chosenFace;
    // The handler is registered first because EditWaterMarkSettings gives control back only after
    // the dialog is closed, which the click on button 1 at the end brings about.
    test::WhenModalOpens([&](QWidget* d) {
        auto* font = Control<QComboBox>(d, 1121);
        ASSERT_TRUE(font && font->count() > 0);
        // Installed fonts differ between machines, so the test takes the last face offered and
        // remembers its name for the comparison.
        font->setCurrentIndex(font->count() - 1);
        chosenFace = font->currentText().toStdString();
        Control<QComboBox>(d, 1128)->setCurrentIndex(3);  // sky blue
        Control<QSlider>(d, 1135)->setValue(40);
        Control<QPlainTextEdit>(d, 1123)->setPlainText(QStringLiteral("Copy 50% <&> \"档案\"\nsecond line"));
        Control<QCheckBox>(d, 1119)->click();
        Control<QSlider>(d, 1125)->setValue(12);
        Control<QSpinBox>(d, 1129)->setValue(34);  // the number box moves its slider too
        Control<QSlider>(d, 1132)->setValue(270);
        Control<QRadioButton>(d, 1145)->setChecked(true);  // lower right
        EXPECT_EQ(Control<QSpinBox>(d, 1136)->value(), 40);
        QTest::mouseClick(Control<QPushButton>(d, 1), Qt::LeftButton);
    });
    ASSERT_EQ(EditWaterMarkSettings(settings, texts, program.Folder(), nullptr), 1);

    WaterMarkSettings expected;
    expected.enabled = 1;
    expected.x = 12;
    expected.y = 34;
    expected.text = "Copy 50% <&> \"档案\"\nsecond line";
    expected.addTime = 1;
    expected.fontFaceName = chosenFace;
    // Index 3 of the colour list. 16776960 is 0xFFFF00 with red in the low byte, so blue and green
    // are full and red is 0.
    expected.color = 16776960;
    expected.angle = 270;
    expected.transparent = 40;
    expected.mode = kWaterMarkLowerRight;
    EXPECT_EQ(settings, expected);
    // The load has to overwrite this text for the comparison below to hold.
    WaterMarkSettings read;
    read.text = "not read";
    LoadWaterMarkSettings(WaterMarkConfigFile(program.Folder()), read);
    EXPECT_EQ(read, expected);
}

TEST_F(WaterMarkDialogWidgets, OpeningCorrectsColourAndPlaceAndCancelKeepsTheRest)
{
    WaterMarkSettings settings;
    settings.color = 0x123456;
    settings.mode = 9;
    settings.text = "Kept";
    settings.x = 70;
    CDialog_WaterMarkConfig dialog(settings, texts, nullptr, {"Face A", "Face B"});
    dialog.show();
    // These values are read before any button is pressed: 0x123456 is not in the colour list and
    // becomes 0, and mode 9 becomes the upper left place.
    EXPECT_EQ(settings.color, 0);
    EXPECT_EQ(settings.mode, kWaterMarkUpperLeft);
    EXPECT_EQ(Control<QComboBox>(&dialog, 1121)->currentIndex(), 0);  // "宋体" is not offered
    EXPECT_TRUE(Control<QRadioButton>(&dialog, 1142)->isChecked());
    EXPECT_EQ(Control<QSpinBox>(&dialog, 1127)->value(), 70);
    // Every control has a name a screen reader can say.
    for (QWidget* w : dialog.findChildren<QWidget*>())
        if (w->objectName().toInt() > 0) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        }

    const QImage before = dialog.PreviewImage();
    Control<QPlainTextEdit>(&dialog, 1123)->setPlainText(QStringLiteral("A much longer watermark text"));
    EXPECT_NE(dialog.PreviewImage(), before);
    // Neither this move to 5 nor the new text may reach settings, as the checks after Cancel show.
    Control<QSlider>(&dialog, 1125)->setValue(5);
    QTest::mouseClick(Control<QPushButton>(&dialog, 2), Qt::LeftButton);
    EXPECT_EQ(settings.text, "Kept");
    EXPECT_EQ(settings.x, 70);
    EXPECT_FALSE(program.Exists("cfg/WaterMarkConfig.xml"));
}

}  // namespace
}  // namespace pell
