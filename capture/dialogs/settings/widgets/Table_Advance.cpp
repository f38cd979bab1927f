/*
 * Shows the advanced settings and writes the operator's changes back to the shared context.
 * Widgets are looked up by id and cast to the type their table kind creates, so a kind changed in
 * the table needs its casts changed too. Border, crop mode and language go through the image
 * control when one is attached. Its ready event returns through OnEvent, which moves to the GUI
 * thread before OnImageReady refreshes the page. The batch switch and the watermark switch keep
 * their state in files instead of the context.
 */
#include "capture/dialogs/settings/widgets/Table_Advance.h"

#include "capture/app/AppContext.h"
#include "capture/dialogs/filecheck/FileVerification.h"
#include "capture/dialogs/settings/SettingsPageLayout.h"
#include "capture/dialogs/settings/widgets/GuiThreadCheck.h"
#include "capture/dialogs/settings/widgets/PageWidgets.h"
#include "capture/files/signing/TransFunction.h"
#include "capture/image/IImageControl.h"
#include "capture/image/watermark/WaterMarkSettings.h"
#include "capture/settings/BatchProcessorCallerFile.h"
#include "capture/settings/UIConfig.h"
#include "platform/shell/ProcessLauncher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QThread>

#include <filesystem>
#include <unistd.h>

namespace pell {

namespace {
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}
}  // namespace

// The order matters: widgets are created first, then filled, then connected, so that showing the
// stored values triggers no reaction.
CTable_Advance::CTable_Advance(CAppContext& ctx, const CUIConfig& texts, WaterMarkSettings* watermark,
                               QWidget* parent)
    : QWidget(parent), ctx_(ctx), texts_(texts), watermark_(watermark)
{
    setObjectName(QStringLiteral("132"));
    setMinimumSize(215, PageHeight(SettingsPage::Advance));
    controls_ = CreatePageWidgets(SettingsPage::Advance, texts_, this);
    // Replaces the caption from the table with a prefixed one; SetCaption also fits the longer
    // text again.
    SetCaption(controls_[adv::JpegLabel], QStringLiteral("JPG ") + Q(texts_.Text("imageQuanlityStatic")));
    static_cast<QLabel*>(controls_[adv::LowLabel])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* frequency = static_cast<QComboBox*>(controls_[adv::FrequencyCombo]);
    frequency->addItems({QStringLiteral("50 HZ"), QStringLiteral("60 HZ")});
    frequency->setCurrentIndex(0);
    auto* jpeg = static_cast<QSlider*>(controls_[adv::JpegSlider]);
    // Must precede ShowSettings: a new slider ends at 99 and would cut a stored 100 down to 99.
    jpeg->setRange(0, 100);
    ShowSettings();

    // File signing comes with its own object; until one that can sign is handed
    // over (SetTransFunction), both of its controls stay disabled.
    controls_[adv::Signing]->setEnabled(false);
    controls_[adv::Verify]->setEnabled(false);
    if (!watermark_)
        controls_[adv::Watermark]->setEnabled(false);

    auto check = [this](int id) { return static_cast<QCheckBox*>(controls_[id]); };
    auto button = [this](int id) { return static_cast<QPushButton*>(controls_[id]); };
    // These switches write 1 or 0 into one context field each and tell nobody else.
    BindSwitch(adv::Ocr, &CAppContext::OcrEnabled);
    BindSwitch(adv::TextEnhance, &CAppContext::AutoTextInc);
    BindSwitch(adv::BackgroundFade, &CAppContext::AtuoBgDec);
    BindSwitch(adv::BrightnessBalance, &CAppContext::BrightnessBalance);
    BindSwitch(adv::TextDirection, &CAppContext::TextRotate);
    BindSwitch(adv::SkewText, &CAppContext::AdjustSkewText);
    BindSwitch(adv::Denoise, &CAppContext::Denoise);
    BindSwitch(adv::Signing, &CAppContext::FileSigning);
    connect(button(adv::Verify), &QPushButton::clicked, this, [this] {
        AssertGuiThread(this, "file verification");
        // signing_ is read at the click, so the object handed over last is the one used.
        VerifyChosenFile(ctx_.FilePath, signing_, texts_, this);
    });
    // With an image control attached the change goes to it alone; the context field is written
    // here only when there is none.
    connect(check(adv::AutoFrame), &QCheckBox::clicked, this, [this](bool on) {
        AssertGuiThread(this, "automatic border");
        if (image_)
            image_->SetAutoFrame(on ? 1 : 0);
        else
            ctx_.AutoFrame = on ? 1 : 0;
    });
    // activated follows a choice by the operator, not setCurrentIndex, so refilling the list does
    // not send a language back to the image control.
    connect(static_cast<QComboBox*>(controls_[adv::LanguageCombo]), &QComboBox::activated, this, [this](int index) {
        AssertGuiThread(this, "recognition language");
        if (image_)
            image_->SetOcrLanguageIndex(index);
    });
    connect(button(adv::OpenFolderButton), &QPushButton::clicked, this, [this] {
        AssertGuiThread(this, "open folder");
        OpenWithDefaultApplication(ctx_.FilePath);
    });
    connect(button(adv::ImageSettingsButton), &QPushButton::clicked, this, &CTable_Advance::ImageSettingsRequested);
    connect(button(adv::DeviceSettingsButton), &QPushButton::clicked, this, &CTable_Advance::DeviceSettingsRequested);
    // Reacts to drags, keys and the wheel, but also to setValue; code that merely shows a stored
    // value therefore has to block the slider's signals.
    connect(jpeg, &QSlider::valueChanged, this, [this](int position) {
        AssertGuiThread(this, "JPEG quality");
        ctx_.CompressRatio = position;
        ShowJpegQuality(position);
    });
    // Also stores the position when the handle is released where it was pressed, a case in which
    // valueChanged stays silent.
    connect(jpeg, &QSlider::sliderReleased, this, [this, jpeg] {
        ctx_.CompressRatio = jpeg->value();
        ShowJpegQuality(jpeg->value());
    });
    // The id is captured by value, so each button keeps its own: the multi-crop button sends 1,
    // the single-crop button 0. Both share the page as parent, which makes them exclude each
    // other.
    for (int id : {adv::SingleCrop, adv::MultiCrop})
        connect(static_cast<QRadioButton*>(controls_[id]), &QRadioButton::clicked, this, [this, id] {
            AssertGuiThread(this, "crop mode");
            const int multi = id == adv::MultiCrop ? 1 : 0;
            if (image_)
                image_->SetMultiCrop(multi);
            else
                ctx_.MultiCrop = multi;
        });
    connect(check(adv::Watermark), &QCheckBox::clicked, this, [this](bool on) {
        AssertGuiThread(this, "watermark");
        if (!watermark_)
            return;
        watermark_->enabled = on ? 1 : 0;
        // Saved to the configuration file at once, together with the record's other fields.
        SaveWaterMarkSettings(WaterMarkConfigFile(ctx_.ProgramFolder), *watermark_);
    });
    connect(button(adv::WatermarkButton), &QPushButton::clicked, this, &CTable_Advance::WatermarkDialogRequested);
    connect(check(adv::Batch), &QCheckBox::clicked, this, [this](bool on) {
        AssertGuiThread(this, "batch processing switch");
        // The caller file itself holds this state; ShowSettings reads it back from there.
        SetCapdeskCallerEnabled(BatchCallerFile(), on);
    });
    connect(button(adv::BatchButton), &QPushButton::clicked, this, &CTable_Advance::StartBatchProcessor);
}

void CTable_Advance::SetTransFunction(ITransFunction* signing)
{
    signing_ = signing;
    // Availability is asked once per call, so a later change shows only after another
    // SetTransFunction. Null disables both controls.
    const bool available = signing_ && signing_->IsAvailable();
    controls_[adv::Signing]->setEnabled(available);
    controls_[adv::Verify]->setEnabled(available);
}

QWidget* CTable_Advance::Control(int id) const
{
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

// The field is a pointer to a member, applied to ctx_ at each click, so one lambda serves all the
// plain switches.
void CTable_Advance::BindSwitch(int id, int CAppContext::*field)
{
    connect(static_cast<QCheckBox*>(controls_[id]), &QCheckBox::clicked, this, [this, field](bool on) {
        AssertGuiThread(this, "switch");
        ctx_.*field = on ? 1 : 0;
    });
}

// setChecked does not emit clicked, so nothing shown here is written back. For the crop mode it is
// enough to check one radio button; the other one clears itself.
void CTable_Advance::ShowSettings()
{
    auto set = [this](int id, bool on) { static_cast<QAbstractButton*>(controls_[id])->setChecked(on); };
    set(adv::Ocr, ctx_.OcrEnabled);
    set(adv::Signing, ctx_.FileSigning);
    set(ctx_.MultiCrop ? adv::MultiCrop : adv::SingleCrop, true);
    set(adv::TextEnhance, ctx_.AutoTextInc);
    set(adv::BackgroundFade, ctx_.AtuoBgDec);
    set(adv::BrightnessBalance, ctx_.BrightnessBalance);
    set(adv::AutoFrame, ctx_.AutoFrame);
    set(adv::SkewText, ctx_.AdjustSkewText);
    set(adv::TextDirection, ctx_.TextRotate);
    set(adv::Denoise, ctx_.Denoise);
    set(adv::Watermark, watermark_ && watermark_->enabled);
    set(adv::Batch, CapdeskCallerEnabled(BatchCallerFile()));
    auto* jpeg = static_cast<QSlider*>(controls_[adv::JpegSlider]);
    const QSignalBlocker block(jpeg);
    jpeg->setValue(ctx_.CompressRatio);
    // Reads the slider, not the context: a stored 120 is clamped to 100 and shown as quality 0,
    // while the context keeps 120.
    ShowJpegQuality(jpeg->value());
}

// The box shows the reverse of the stored value: position 30, kept as CompressRatio 30, reads 70.
void CTable_Advance::ShowJpegQuality(int position)
{
    static_cast<QLineEdit*>(controls_[adv::JpegValue])->setText(QString::number(100 - position));
}

std::string CTable_Advance::BatchCallerFile() const
{
    return BatchProcessorCallerFile(ctx_.IMAGEBAT);
}

bool CTable_Advance::StartBatchProcessor()
{
    AssertGuiThread(this, "batch processor");
    const std::string program = ctx_.IMAGEBAT;
    std::error_code ec;
    // The path must be set, name a regular file and be executable for this process. The error code
    // overload turns a file system error into false instead of an exception.
    const bool installed = !program.empty() && std::filesystem::is_regular_file(program, ec) &&
                           ::access(program.c_str(), X_OK) == 0;
    if (installed) {
        const std::string folder = std::filesystem::path(program).parent_path().string();
        // The program runs in its own folder. A start that fails falls through to the same message
        // as a missing program.
        if (StartProgramIn(program, {}, folder) > 0)
            return true;
    }
    const QString text = Q(texts_.Text("errNoBatchProcessor"));
    auto* box = new QMessageBox(QMessageBox::Information, Q(texts_.Text("batchProcessorTitle")), text,
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("message"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the signal below is sent while the box is still showing; the box
    // deletes itself when closed.
    box->open();
    emit MessageShown(text);
    return false;
}

// May be called on any thread. Neither pointer is used, so the sender need not keep its data alive
// for the queued call.
int CTable_Advance::OnEvent(int eventId, void*, void*)
{
    if (eventId != IMAGE_EVENT_READY)
        return 1;
    auto ready = [this] {
        AssertGuiThread(this, "image control ready");
        OnImageReady();
    };
    if (QThread::currentThread() == thread())
        ready();
    else
        QMetaObject::invokeMethod(this, ready, Qt::QueuedConnection);
    return 1;
}

void CTable_Advance::OnImageReady()
{
    auto* jpeg = static_cast<QSlider*>(controls_[adv::JpegSlider]);
    {
        // Blocked only within these braces, so the stored ratio is shown without being written
        // back.
        const QSignalBlocker block(jpeg);
        jpeg->setRange(0, 100);
        jpeg->setValue(ctx_.CompressRatio);
    }
    ShowJpegQuality(jpeg->value());
    static_cast<QCheckBox*>(controls_[adv::Denoise])->setChecked(ctx_.Denoise != 0);
    // Without an image control the slider and the denoise switch are still refreshed, but the
    // language list stays as it is.
    if (!image_)
        return;
    auto* languages = static_cast<QComboBox*>(controls_[adv::LanguageCombo]);
    const QSignalBlocker block(languages);
    languages->clear();
    for (const std::string& name : image_->GetOcrLanguages())
        languages->addItem(Q(name));
    // With three languages, indexes 0 to 2 are selected; 3 or a negative value leaves the box
    // without a selection.
    languages->setCurrentIndex(ctx_.Language >= 0 && ctx_.Language < languages->count() ? ctx_.Language : -1);
}

void CTable_Advance::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        AssertGuiThread(this, "Enter");
        // Enter is consumed even when there is no image control to capture with, so it does not
        // reach the parent widgets.
        event->accept();
        if (image_)
            emit SnapRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CTable_Advance::showEvent(QShowEvent* event)
{
    // Read again at each showing, to pick up a change made elsewhere while the page was hidden.
    static_cast<QCheckBox*>(controls_[adv::TextDirection])->setChecked(ctx_.TextRotate != 0);
    // The page's geometry is fixed: its fonts are settled once, when first shown.
    if (!captionsFitted_) {
        captionsFitted_ = true;
        FitPageCaptions(controls_);
    }
    QWidget::showEvent(event);
}

}  // namespace pell
