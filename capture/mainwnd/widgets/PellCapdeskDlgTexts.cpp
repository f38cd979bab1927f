// The main window's texts: captions, tool tips and the names a screen reader
// reads, all from the text table, and captions made to fit their controls.

#include "capture/mainwnd/widgets/PellCapdeskDlg.h"

#include "capture/app/AppContext.h"
#include "capture/dialogs/settings/widgets/PageWidgets.h"
#include "capture/files/widgets/FileList.h"
#include "capture/mainwnd/ControlIds.h"
#include "capture/preview/widgets/Preview.h"
#include "capture/settings/UIConfig.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

namespace pell {

namespace {

// Fills the window's captions, tool tips and accessible names from tables that pair control ids
// with text keys, then shrinks fonts until the captions fit. ApplyTexts needs the controls to
// exist already; FitCaptions needs their final sizes and so follows a layout. Both walk the same
// label and button tables, so a row added there is also fitted.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Picture buttons: the text key of their name and tool tip, and the label under
// them whose caption is their accessible name.
struct PictureButtonText {
    int id;
    const char* key;
    int label;  // 0: none
};
// A row with label 0 has no caption below its button, and the tool tip then serves as the
// accessible name.
constexpr PictureButtonText kPictureButtonTexts[] = {
    {ctl::Capture, "captureButton", ctl::CaptureLabel},
    {ctl::BwCapture, "bwCaptureButton", ctl::BwLabel},
    {ctl::BarcodeCapture, "barcodeCaptureButton", ctl::BarcodeLabel},
    {ctl::IdCardRecognition, "idCardButton", ctl::IdCardLabel},
    {ctl::PdfCapture, "pdfCaptureButton", ctl::PdfLabel},
    {ctl::Burst, "shootButton", ctl::BurstLabel},
    {ctl::IdDocCapture, "idDocButton", ctl::IdDocLabel},
    {ctl::CropOff, "cropOffButton", 0},
    {ctl::CropOn, "cropOnButton", 0},
    {ctl::RotateCounterClockwise, "rotateLeftButton", 0},
    {ctl::RotateClockwise, "rotateRightButton", 0},
    {ctl::ZoomOut, "zoomOutButton", 0},
    {ctl::ZoomIn, "zoomInButton", 0},
    {ctl::FullWindow, "fullWindowButton", 0},
    {ctl::PanelButton, "panelButton", 0},
};

// The keys must match the text table letter for letter, so their spelling is not to be changed on
// one side only.
constexpr std::pair<int, const char*> kLabelTexts[] = {
    {ctl::CaptureLabel, "Shoot"},        {ctl::BwLabel, "BWShoot"},       {ctl::BarcodeLabel, "BarcodeShoot"},
    {ctl::IdCardLabel, "ICRecoginiton"}, {ctl::PdfLabel, "ColorShoot"},   {ctl::StampLabel, "StampShoot"},
    {ctl::BurstLabel, "AutoBurstShoot"}, {ctl::IdDocLabel, "PsssportShoot"},
};

constexpr std::pair<int, const char*> kButtonTexts[] = {
    {ctl::OpenFolder, "OpenCurrentFolder"},
    {ctl::ChooseFolder, "storagePath"},
    {ctl::Exit, "exitButton"},
    {ctl::StampCapture, "StampShoot"},
};

constexpr std::pair<int, const char*> kNamedControls[] = {
    {ctl::Preview, "previewName"},     {ctl::FileList, "fileListName"}, {ctl::ZoomSlider, "zoomSlider"},
    {ctl::HScroll, "panScrollBar"},    {ctl::VScroll, "tiltScrollBar"},
};

}  // namespace

void CPellCapdeskDlg::ApplyTexts()
{
    setWindowTitle(Q(ctx_.ApplicationTitle));
    // The labels come first because the picture buttons below take their accessible names from the
    // label texts. The cast is unchecked: each id in this table must belong to an existing QLabel.
    for (const auto& [id, key] : kLabelTexts) {
        auto* label = static_cast<QLabel*>(controls_[id]);
        label->setText(Q(texts_.Text(key)));
        label->setAccessibleName(label->text());
    }
    for (const PictureButtonText& b : kPictureButtonTexts) {
        QWidget* button = controls_[b.id];
        const QString tip = Q(texts_.Text(b.key));
        button->setToolTip(tip);
        // The capture button is read out with the text of CaptureLabel, the crop-off button with
        // its own tool tip.
        button->setAccessibleName(b.label ? static_cast<QLabel*>(controls_[b.label])->text() : tip);
        button->setAccessibleDescription(tip);
    }
    for (const auto& [id, key] : kButtonTexts) {
        auto* button = static_cast<QPushButton*>(controls_[id]);
        button->setText(Q(texts_.Text(key)));
        button->setAccessibleName(button->text());
    }
    for (const auto& [id, key] : kNamedControls)
        controls_[id]->setAccessibleName(Q(texts_.Text(key)));
    tab_->setAccessibleName(Q(texts_.Text("panelButton")));
    panes_[0]->setText(Q(texts_.Text("videoTypeState")));
    panes_[1]->setText(Q(texts_.Text("rsState")));
    panes_[2]->setText(Q(texts_.Text("showSizeState")));
    panes_[3]->setText(QStringLiteral("X:Y:"));
    panes_[4]->setText(QStringLiteral("SIZE:"));
    // The tabs share the panel's width: none is cut or scrolled away.
    tab_->tabBar()->setUsesScrollButtons(false);
    // With neither scroll buttons nor shortened titles, only the smaller font chosen in
    // FitCaptions makes wide titles fit.
    tab_->tabBar()->setElideMode(Qt::ElideNone);
}

void CPellCapdeskDlg::FitCaptions()
{
    for (const auto& [id, key] : kLabelTexts)
        FitCaption(controls_[id]);
    for (const auto& [id, key] : kButtonTexts)
        FitCaption(controls_[id]);
    // Tab titles: a smaller font until all of them fit side by side.
    QTabBar* bar = tab_->tabBar();
    // Starts from the tab widget's font and not from the bar's, which may have been shrunk before,
    // so the titles grow again when the panel gets wider.
    QFont font = tab_->font();
    if (bar->font() != font)
        bar->setFont(font);
    auto total = [bar] { return bar->sizeHint().width(); };
    // Goes down in half points and stops at 7: from 8 it tries 7.5 and 7, and keeps 7 even if the
    // titles are still too wide. A font sized in pixels reports -1 points and is left alone.
    while (total() > tab_->width() && font.pointSizeF() > 7.0) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        bar->setFont(font);
    }
}

}  // namespace pell
