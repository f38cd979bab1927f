/*
 * Builds the watermark dialog, keeps its preview in step with the controls and writes the result
 * back when it is accepted. The constructor corrects the settings, creates the controls, loads the
 * stored values and only then connects the preview. From there each change goes through
 * FromControls into a freshly drawn page. The caller's settings are held by reference: OK replaces
 * them in memory, and EditWaterMarkSettings then saves them to the configuration file.
 */
#include "capture/dialogs/watermark/widgets/Dialog_WaterMarkConfig.h"

#include "capture/dialogs/watermark/WaterMarkDialogModel.h"
#include "capture/settings/UIConfig.h"
#include "platform/fonts/FontLookup.h"
#include "platform/qtimage/QtImageConvert.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <ctime>

namespace pell {

namespace {

constexpr int kPreviewWidth = 360;
constexpr int kPreviewHeight = 255;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Gives the widget its number as object name plus a name for accessibility tools, and returns it
// with its own type so that creation and naming fit in one expression.
template <typename W>
W* Named(W* widget, int id, const QString& accessibleName)
{
    widget->setObjectName(QString::number(id));
    widget->setAccessibleName(accessibleName);
    return widget;
}

}  // namespace

// Keeps a reference to settings, which must therefore outlive the dialog. An empty faces list
// means the installed Chinese families are looked up.
CDialog_WaterMarkConfig::CDialog_WaterMarkConfig(WaterMarkSettings& settings, const CUIConfig& texts,
                                                 QWidget* parent, std::vector<std::string> faces)
    : QDialog(parent), settings_(settings)
{
    // Has to come first: the colour selection and the position button below rely on a listed
    // colour and a mode from 1 to 5.
    CorrectWaterMarkForDialog(settings_);
    setWindowTitle(Q(texts.Text("waterMarkStatic")));
    setObjectName(QStringLiteral("196"));
    if (faces.empty())
        faces = ChineseFontFamilies();
    if (faces.empty())  // no Chinese face installed: keep the one stored
        faces.push_back(settings_.fontFaceName);

    // Watermark information: font, colour, transparency.
    auto* info = Named(new QGroupBox(Q(texts.Text("waterMarkInfo"))), 1162, Q(texts.Text("waterMarkInfo")));
    auto* infoGrid = new QGridLayout(info);
    const QString fontCaption = Q(texts.Text("waterMarkFont"));
    infoGrid->addWidget(Named(new QLabel(fontCaption + QStringLiteral(":")), 1122, fontCaption), 0, 0);
    font_ = Named(new QComboBox, 1121, fontCaption);
    for (const std::string& f : faces)
        font_->addItem(Q(f));
    // A stored face that is not in the list selects entry 0, and accepting the dialog then stores
    // that entry's name.
    font_->setCurrentIndex(WaterMarkFontIndex(faces, settings_.fontFaceName));
    infoGrid->addWidget(font_, 0, 1, 1, 2);
    const QString colourCaption = Q(texts.Text("waterMarkColor"));
    infoGrid->addWidget(Named(new QLabel(colourCaption + QStringLiteral(":")), 1139, colourCaption), 1, 0);
    colour_ = Named(new QComboBox, 1128, colourCaption);
    for (const WaterMarkColourChoice& c : WaterMarkColours())
        colour_->addItem(Q(texts.Text(c.textKey)));
    // The entries were added in table order, so the combo box index is also the index into
    // WaterMarkColours, which FromControls uses for the way back.
    colour_->setCurrentIndex(WaterMarkColourIndex(settings_.color));
    infoGrid->addWidget(colour_, 1, 1, 1, 2);
    transparency_ = AddScale(infoGrid, 2, Q(texts.Text("waterMarkTransparency")), 1137, 1135, 1136, 100,
                             QStringLiteral("%"));

    // Watermark text.
    const QString textCaption = Q(texts.Text("waterMarkText"));
    auto* textGroup = Named(new QGroupBox(textCaption), 1124, textCaption);
    auto* textLayout = new QVBoxLayout(textGroup);
    text_ = Named(new QPlainTextEdit(Q(settings_.text)), 1123, textCaption);
    text_->setFixedHeight(text_->fontMetrics().lineSpacing() * 3 + 12);
    addTime_ = Named(new QCheckBox(Q(texts.Text("addwaterMarkTime"))), 1119, Q(texts.Text("addwaterMarkTime")));
    addTime_->setChecked(settings_.addTime != 0);
    textLayout->addWidget(text_);
    textLayout->addWidget(addTime_);

    // Watermark position: offsets, angle and the corner.
    const QString positionCaption = Q(texts.Text("waterMarkPoisition"));
    auto* place = Named(new QGroupBox(positionCaption), 1163, positionCaption);
    auto* placeGrid = new QGridLayout(place);
    x_ = AddScale(placeGrid, 0, Q(texts.Text("waterMarkXOff")), 1131, 1125, 1127, 100, QStringLiteral("%"));
    y_ = AddScale(placeGrid, 1, Q(texts.Text("waterMarkYOff")), 1130, 1126, 1129, 100, QStringLiteral("%"));
    angle_ = AddScale(placeGrid, 2, Q(texts.Text("waterMarkRotate")), 1134, 1132, 1133, 360, QStringLiteral("°"));
    position_ = new QButtonGroup(this);
    const char* cornerKeys[] = {"waterMarkLeftTop", "waterMarkRightTop", "waterMarkLeftBottom", "waterMarkRightBottom",
                                "waterMarkMid"};
    auto* corners = new QGridLayout;
    // Button ids are the stored modes, one more than the loop index: i = 0 gets object name 1142
    // and mode 1, i = 4 gets 1146 and mode 5. Two go in each row, so the fifth stands alone in row
    // 2. The order of cornerKeys must follow the mode numbers.
    for (int i = 0; i < 5; ++i) {
        const QString caption = Q(texts.Text(cornerKeys[i]));
        auto* radio = Named(new QRadioButton(caption), 1142 + i, caption);
        position_->addButton(radio, i + 1);
        corners->addWidget(radio, i / 2, i % 2);
    }
    // button() returns null for an unknown id; the correction at the top keeps mode within the
    // five ids.
    position_->button(settings_.mode)->setChecked(true);
    placeGrid->addLayout(corners, 3, 0, 1, 3);

    // Preview.
    const QString previewCaption = Q(texts.Text("waterMarkPreview"));
    auto* previewGroup = new QGroupBox(previewCaption);
    previewGroup->setAccessibleName(previewCaption);
    auto* previewLayout = new QVBoxLayout(previewGroup);
    preview_ = new QLabel;
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setAccessibleName(previewCaption);
    preview_->setFixedSize(kPreviewWidth, kPreviewHeight);
    previewLayout->addWidget(preview_);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(Q(texts.Text("waterMarkOK")), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(Q(texts.Text("waterMarkCancel")), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("1"));
    cancel->setObjectName(QStringLiteral("2"));
    for (QPushButton* b : {ok, cancel}) {
        b->setAccessibleName(b->text());
        b->setAutoDefault(false);  // Enter in the text box is a new line
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &CDialog_WaterMarkConfig::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(info);
    left->addWidget(textGroup);
    left->addWidget(place);
    auto* right = new QVBoxLayout;
    right->addWidget(previewGroup);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    // Set after AddScale has linked each slider to its number box, so the box follows, and before
    // the preview is connected, so loading does not redraw it for each value. A stored value
    // outside the range is clamped: a transparency of 150 shows as 100 and is saved as 100 on OK.
    transparency_.slider->setValue(settings_.transparent);
    x_.slider->setValue(settings_.x);
    y_.slider->setValue(settings_.y);
    angle_.slider->setValue(settings_.angle);

    connect(font_, &QComboBox::currentIndexChanged, this, &CDialog_WaterMarkConfig::UpdatePreview);
    connect(colour_, &QComboBox::currentIndexChanged, this, &CDialog_WaterMarkConfig::UpdatePreview);
    connect(text_, &QPlainTextEdit::textChanged, this, &CDialog_WaterMarkConfig::UpdatePreview);
    connect(addTime_, &QCheckBox::toggled, this, &CDialog_WaterMarkConfig::UpdatePreview);
    // idClicked reports only the operator's clicks, once for each, whereas toggled would fire for
    // both the button left and the one chosen.
    connect(position_, &QButtonGroup::idClicked, this, &CDialog_WaterMarkConfig::UpdatePreview);
    // Connecting the sliders is enough, because a change in a number box reaches its slider. Scale
    // holds only pointers, so the copies refer to the same widgets.
    for (const Scale& s : {transparency_, x_, y_, angle_})
        connect(s.slider, &QSlider::valueChanged, this, &CDialog_WaterMarkConfig::UpdatePreview);
    // Nothing has triggered a drawing so far, so the first preview is made here.
    UpdatePreview();
}

// Adds one row of label, slider and number box, both running from 0 to maximum. The grid's layout
// takes the widgets over; the returned Scale only points to them.
CDialog_WaterMarkConfig::Scale CDialog_WaterMarkConfig::AddScale(QGridLayout* grid, int row, const QString& caption,
                                                                 int labelId, int sliderId, int numberId, int maximum,
                                                                 const QString& suffix)
{
    grid->addWidget(Named(new QLabel(caption), labelId, caption), row, 0);
    Scale s{Named(new QSlider(Qt::Horizontal), sliderId, caption), Named(new QSpinBox, numberId, caption)};
    s.slider->setRange(0, maximum);
    s.number->setRange(0, maximum);
    s.number->setSuffix(suffix);
    grid->addWidget(s.slider, row, 1);
    grid->addWidget(s.number, row, 2);
    // The two follow each other without looping, because setValue emits nothing when the value
    // stays the same: the slider moves to 40, the box takes 40 and sends it back, and the slider
    // is already there.
    connect(s.slider, &QSlider::valueChanged, s.number, &QSpinBox::setValue);
    connect(s.number, &QSpinBox::valueChanged, s.slider, &QSlider::setValue);
    return s;
}

WaterMarkSettings CDialog_WaterMarkConfig::FromControls() const
{
    // Starting from the stored settings keeps fields that have no control here, such as enabled.
    WaterMarkSettings s = settings_;
    s.fontFaceName = font_->currentText().toStdString();
    // currentIndex is -1 when nothing is selected; the lower bound turns that into entry 0, black,
    // instead of an index outside the table.
    s.color = WaterMarkColours()[size_t(std::max(0, colour_->currentIndex()))].colorRef;
    s.transparent = transparency_.slider->value();
    s.text = text_->toPlainText().toStdString();
    s.addTime = addTime_->isChecked() ? 1 : 0;
    s.x = x_.slider->value();
    s.y = y_.slider->value();
    s.angle = angle_.slider->value();
    // checkedId is -1 when no button is checked, which becomes mode 1, upper left.
    s.mode = std::max(1, position_->checkedId());
    return s;
}

void CDialog_WaterMarkConfig::accept()
{
    // Written before the base class ends the dialog, so the caller finds the new values as soon as
    // exec returns.
    settings_ = FromControls();  // the on/off switch is the advanced page's and stays
    QDialog::accept();
}

QImage CDialog_WaterMarkConfig::PreviewImage() const
{
    return preview_->pixmap().toImage();
}

void CDialog_WaterMarkConfig::UpdatePreview()
{
    // Drawn at the label's fixed size, so the pixmap fits without scaling. The current time is
    // passed on each redraw.
    const CPicture page = WaterMarkPreviewPage(FromControls(), kPreviewWidth, kPreviewHeight, std::time(nullptr));
    preview_->setPixmap(QPixmap::fromImage(
        QImageFromBottomUpBgr(page.GetBits(), page.GetWidth(), page.GetHeight(), page.GetRowBytes())));
}

// Returns 1 only when the dialog was accepted and the file was saved. 0 does not mean that
// settings is unchanged: after cancelling, the corrections made on opening remain, and after a
// failed save the new values are already in memory.
int EditWaterMarkSettings(WaterMarkSettings& settings, const CUIConfig& texts, const std::string& programFolder,
                          QWidget* parent)
{
    CDialog_WaterMarkConfig dialog(settings, texts, parent);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    return SaveWaterMarkSettings(WaterMarkConfigFile(programFolder), settings) ? 1 : 0;
}

}  // namespace pell
