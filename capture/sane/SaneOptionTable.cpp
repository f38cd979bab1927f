/*
 * Keeps the option values a SANE front end reads and sets, and turns them into the ScanSettings a
 * scan runs with. The constructor fills gaps in the limits, builds the text lists and ranges,
 * points the descriptors at them and stores the initial values. After that, values change through
 * Control(): SetValue() fits the new value to its constraint, then ShowCameraSize() and
 * SetActivity() update what depends on it. A string option is stored as the index into its list,
 * so the order of a list carries meaning. The descriptors point into the table's own members, so
 * those must not be resized or replaced once the constructor has linked them.
 */
#include "capture/sane/SaneOptionTable.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace pell {
namespace {

// SANE expects an option that software can set to be readable as well, so the two capability bits
// go together.
constexpr SANE_Int kSettable = SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT;
// Tells the front end to ask for the scan parameters again, because the size or format of the page
// may have changed.
constexpr SANE_Int kParams = SANE_INFO_RELOAD_PARAMS;
// Tells the front end to read the descriptors again: a list, a range or the inactive bit of some
// option may have changed.
constexpr SANE_Int kOptions = SANE_INFO_RELOAD_OPTIONS;
// In seconds, the upper end of the adf-timeout range; a larger request is set to this value.
constexpr int kLongestFeederWait = 3600;

// One option as the table describes it; constraints and values come from the limits.
struct OptionRow {
    // The constructor uses this to choose the descriptor a row fills, while Row() finds a row by
    // its position, so the two must agree.
    SaneOption id;
    const char* name;
    const char* title;
    const char* description;
    SANE_Value_Type type;
    SANE_Unit unit;
    SANE_Int cap;
    SANE_Int reloads;  // the SANE_INFO_RELOAD_… flags a change of value sets
};

// The rows stand in the order of SaneOption, because Row() indexes the array with the enum value.
// A new option needs its enum entry and its row at the same place. Option 0 has an empty name and
// holds the number of options, as SANE prescribes.
constexpr OptionRow kRows[] = {
    {SaneOption::Count, "", SANE_TITLE_NUM_OPTIONS, SANE_DESC_NUM_OPTIONS, SANE_TYPE_INT, SANE_UNIT_NONE,
     SANE_CAP_SOFT_DETECT, 0},
    {SaneOption::StandardGroup, SANE_NAME_STANDARD, SANE_TITLE_STANDARD, SANE_DESC_STANDARD, SANE_TYPE_GROUP,
     SANE_UNIT_NONE, 0, 0},
    {SaneOption::Mode, SANE_NAME_SCAN_MODE, SANE_TITLE_SCAN_MODE,
     "Selects the colour of the page: Color, Gray, or Lineart (black and white, one bit per pixel).",
     SANE_TYPE_STRING, SANE_UNIT_NONE, kSettable, kParams},
    {SaneOption::Resolution, SANE_NAME_SCAN_RESOLUTION, SANE_TITLE_SCAN_RESOLUTION,
     "Sets the resolution of the page; the camera picture is resampled to it from the camera's own resolution.",
     SANE_TYPE_INT, SANE_UNIT_DPI, kSettable, kParams},
    {SaneOption::CameraFormat, "camera-format", "Camera format",
     "The compression the camera sends its pictures in. Each one offers its own picture sizes: YUYV is "
     "uncompressed and often stops at smaller sizes than MJPG.",
     SANE_TYPE_STRING, SANE_UNIT_NONE, kSettable, kOptions | kParams},
    {SaneOption::CameraSize, "camera-size", "Camera picture size",
     "The size of the camera's pictures, one of those the camera format offers. The page is made from a "
     "picture of this size.",
     SANE_TYPE_STRING, SANE_UNIT_NONE, kSettable, kOptions | kParams},
    {SaneOption::Source, SANE_NAME_SCAN_SOURCE, SANE_TITLE_SCAN_SOURCE,
     "Flatbed takes one picture per scan. Automatic Document Feeder takes a page each time a new page has "
     "been laid under the camera and lies still, and reports an empty feeder after the idle timeout.",
     SANE_TYPE_STRING, SANE_UNIT_NONE, kSettable, kOptions},
    {SaneOption::Preview, SANE_NAME_PREVIEW, SANE_TITLE_PREVIEW,
     "Takes the whole camera picture at the lowest resolution, without crop or enhancement.", SANE_TYPE_BOOL,
     SANE_UNIT_NONE, kSettable, kParams},
    {SaneOption::FeederTimeout, "adf-timeout", "Feeder idle timeout",
     "With the document feeder: how long a scan waits for the next page to lie still before it reports that "
     "the feeder is empty.",
     SANE_TYPE_INT, SANE_UNIT_NONE, kSettable, 0},
    {SaneOption::GeometryGroup, "geometry", SANE_TITLE_GEOMETRY, SANE_DESC_GEOMETRY, SANE_TYPE_GROUP,
     SANE_UNIT_NONE, 0, 0},
    {SaneOption::TopLeftX, SANE_NAME_SCAN_TL_X, SANE_TITLE_SCAN_TL_X, SANE_DESC_SCAN_TL_X, SANE_TYPE_FIXED,
     SANE_UNIT_MM, kSettable, kParams},
    {SaneOption::TopLeftY, SANE_NAME_SCAN_TL_Y, SANE_TITLE_SCAN_TL_Y, SANE_DESC_SCAN_TL_Y, SANE_TYPE_FIXED,
     SANE_UNIT_MM, kSettable, kParams},
    {SaneOption::BottomRightX, SANE_NAME_SCAN_BR_X, SANE_TITLE_SCAN_BR_X, SANE_DESC_SCAN_BR_X, SANE_TYPE_FIXED,
     SANE_UNIT_MM, kSettable, kParams},
    {SaneOption::BottomRightY, SANE_NAME_SCAN_BR_Y, SANE_TITLE_SCAN_BR_Y, SANE_DESC_SCAN_BR_Y, SANE_TYPE_FIXED,
     SANE_UNIT_MM, kSettable, kParams},
    {SaneOption::EnhancementGroup, "enhancement", SANE_TITLE_ENHANCEMENT, SANE_DESC_ENHANCEMENT, SANE_TYPE_GROUP,
     SANE_UNIT_NONE, 0, 0},
    {SaneOption::AutoCrop, "auto-crop", "Automatic crop and deskew",
     "Cuts the page to the document found under the camera and straightens it; the scan area applies when "
     "no document is found.",
     SANE_TYPE_BOOL, SANE_UNIT_NONE, kSettable, kParams},
    {SaneOption::TextUpright, "text-upright", "Turn upright by text",
     "Turns the page so that its text stands upright.", SANE_TYPE_BOOL, SANE_UNIT_NONE, kSettable, kParams},
    {SaneOption::ScanMode, "scan-mode", "Enhancement mode",
     "The enhancement of the page, one of the capture program's scan modes.", SANE_TYPE_STRING, SANE_UNIT_NONE,
     kSettable, 0},
    {SaneOption::Denoise, "denoise", "Denoise", "Removes specks and noise from the page.", SANE_TYPE_BOOL,
     SANE_UNIT_NONE, kSettable, 0},
    {SaneOption::Brightness, SANE_NAME_BRIGHTNESS, SANE_TITLE_BRIGHTNESS,
     "Sets the camera's brightness control.", SANE_TYPE_INT, SANE_UNIT_NONE, kSettable, 0},
    {SaneOption::Exposure, "exposure", "Exposure", "Sets the camera's exposure control.", SANE_TYPE_INT,
     SANE_UNIT_NONE, kSettable, 0},
    {SaneOption::AutoExposure, "auto-exposure", "Automatic exposure",
     "Lets the camera choose its exposure.", SANE_TYPE_BOOL, SANE_UNIT_NONE, kSettable, kOptions},
};
// Catches a missing or surplus row, but not two rows in the wrong order.
static_assert(std::size(kRows) == size_t(SaneOption::Total));

const OptionRow& Row(SaneOption option)
{
    return kRows[size_t(option)];
}

SANE_Word ToFixed(double mm)
{
    // SANE's fixed-point words carry 16 fraction bits, so 210 mm becomes 210 * 65536 = 13762560.
    return SANE_FIX(mm);
}

double FromFixed(SANE_Word word)
{
    return SANE_UNFIX(word);
}

SANE_Range MakeRange(SANE_Word minimum, SANE_Word maximum, SANE_Word quant)
{
    SANE_Range r;
    r.min = minimum;
    // A maximum below the minimum is raised to it, giving a range of one value. Constrain()
    // depends on this, since std::clamp needs its bounds in order.
    r.max = std::max(minimum, maximum);
    // A quantisation of 0 means that every value between the bounds is allowed.
    r.quant = quant;
    return r;
}

// The value brought into the range: clamped, then onto the quantisation grid.
SANE_Word Constrain(const SANE_Range& range, SANE_Word value)
{
    SANE_Word v = std::clamp(value, range.min, range.max);
    if (range.quant > 0) {
        // Adding half a step before the division rounds to the nearest grid point, counted from
        // the minimum and not from zero. With the range 1 to 100 and step 5, the value 9 gives (8
        // + 2) / 5 = 2 steps, so 11. The sum is made in long long so that wide ranges do not
        // overflow.
        const long long steps = ((long long)v - range.min + range.quant / 2) / range.quant;
        // The maximum need not lie on the grid: with 0 to 10 and step 4, the value 10 rounds to 12
        // and is brought back to 10.
        v = SANE_Word(std::min<long long>(range.min + steps * range.quant, range.max));
    }
    return v;
}

// The entry of a SANE word list (count first) nearest to `value`.
SANE_Word Nearest(const std::vector<SANE_Word>& list, SANE_Word value)
{
    // Entry 0 is the count, so the search starts at entry 1. A list without entries returns the
    // value unchanged.
    SANE_Word best = list.size() > 1 ? list[1] : value;
    // Only a strictly smaller distance replaces the best so far, so the earlier entry wins a tie:
    // 250 in a list of 200 and 300 gives 200.
    for (size_t i = 1; i < list.size(); ++i)
        if (std::llabs((long long)list[i] - value) < std::llabs((long long)best - value))
            best = list[i];
    return best;
}

// The position of a size in a compression's list, else its largest size.
SANE_Word SizeIndex(const CameraFormat& format, int width, int height)
{
    for (size_t i = 0; i < format.sizes.size(); ++i)
        if (format.sizes[i].width == width && format.sizes[i].height == height)
            return SANE_Word(i);
    // The last entry is the largest only because the sizes come sorted smallest first, as
    // CameraFormats() in SaneScanner.cpp does. The list must not be empty, or the subtraction
    // would wrap around; the constructor removes such formats.
    return SANE_Word(format.sizes.size() - 1);
}

int IndexOfText(const std::vector<std::string>& texts, const char* text)
{
    // An exact match is looked for through the whole list first, so a text that differs from
    // another only in case still finds its own entry. The second pass then accepts "gray" for
    // "Gray".
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == text)
            return int(i);
    for (size_t i = 0; i < texts.size(); ++i)
        if (strcasecmp(texts[i].c_str(), text) == 0)
            return int(i);
    return -1;
}

}  // namespace

const std::vector<std::string>& ScanColourNames()
{
    // The position of a text is cast to ScanColour in Settings() and back in the constructor, so a
    // new entry must go where the enum has it.
    static const std::vector<std::string> names{SANE_VALUE_SCAN_MODE_COLOR, SANE_VALUE_SCAN_MODE_GRAY,
                                                SANE_VALUE_SCAN_MODE_LINEART};
    return names;
}

const std::vector<std::string>& ScanSourceNames()
{
    static const std::vector<std::string> names{"Flatbed", "Automatic Document Feeder"};
    return names;
}

CSaneOptionTable::CSaneOptionTable(const ScanLimits& limits, const ScanSettings& initial) : limits_(limits)
{
    // Resolution needs at least one entry, both for its word list and for Nearest().
    if (limits_.dpiList.empty())
        limits_.dpiList.push_back(limits_.defaultDpi);
    // Formats without sizes go, and if none is left a single placeholder takes their place.
    // Format() and Size() index without a check and rely on there being one format with one size
    // at least. This must come before the name lists are built, since those share their indices
    // with limits_.formats.
    std::erase_if(limits_.formats, [](const CameraFormat& f) { return f.sizes.empty(); });
    if (limits_.formats.empty())
        limits_.formats.push_back({0, "Camera", {CameraSize{}}});
    auto fill = [](StringList& list, std::vector<std::string> texts) {
        // The texts are moved into their final place before the pointers are taken, because
        // c_str() of a short string may point into the string object itself.
        list.texts = std::move(texts);
        for (const std::string& t : list.texts)
            list.pointers.push_back(t.c_str());
        list.pointers.push_back(nullptr);
    };
    fill(colours_, ScanColourNames());
    fill(sources_, ScanSourceNames());
    // "None" takes index 0, so scan mode i of the limits stands at index i + 1; Settings()
    // subtracts the 1 again.
    std::vector<std::string> modes{kNoScanModeName};
    modes.insert(modes.end(), limits_.scanModes.begin(), limits_.scanModes.end());
    fill(scanModes_, modes);
    std::vector<std::string> formatNames;
    for (const CameraFormat& f : limits_.formats) {
        formatNames.push_back(f.name);
        std::vector<std::string> sizeNames;
        for (const CameraSize& size : f.sizes)
            sizeNames.push_back(std::to_string(size.width) + "x" + std::to_string(size.height));
        // When sizes_ grows, its lists are moved, and a moved vector keeps its buffer, so the
        // pointers to the texts stay valid. The descriptors take their addresses only after the
        // last list has been added.
        fill(sizes_.emplace_back(), sizeNames);
    }
    fill(formats_, formatNames);

    // A SANE word list begins with its number of entries: resolutions 100, 200 and 300 become 3,
    // 100, 200, 300.
    dpiWords_.push_back(SANE_Word(limits_.dpiList.size()));
    dpiWords_.insert(dpiWords_.end(), limits_.dpiList.begin(), limits_.dpiList.end());
    feederTimeout_ = MakeRange(1, kLongestFeederWait, 1);
    brightness_ = MakeRange(limits_.brightness.minimum, limits_.brightness.maximum, limits_.brightness.step);
    exposure_ = MakeRange(limits_.exposure.minimum, limits_.exposure.maximum, limits_.exposure.step);

    descriptors_.resize(size_t(SaneOption::Total));
    // The zeros are needed before the loop below: List() picks the size list by the stored camera
    // format, which is index 0 at that point.
    words_.assign(size_t(SaneOption::Total), 0);
    for (const OptionRow& row : kRows) {
        SANE_Option_Descriptor& d = descriptors_[size_t(row.id)];
        d = SANE_Option_Descriptor{};
        d.name = row.name;
        d.title = row.title;
        d.desc = row.description;
        d.type = row.type;
        d.unit = row.unit;
        d.cap = row.cap;
        d.size = row.type == SANE_TYPE_GROUP ? 0 : SANE_Int(sizeof(SANE_Word));
        d.constraint_type = SANE_CONSTRAINT_NONE;
        if (const StringList* list = List(row.id)) {
            size_t longest = 0;
            for (const std::string& t : list->texts)
                longest = std::max(longest, t.size());
            // The size list changes with the compression: room for the longest of all.
            if (row.id == SaneOption::CameraSize)
                for (const StringList& sizes : sizes_)
                    for (const std::string& t : sizes.texts)
                        longest = std::max(longest, t.size());
            // One byte more for the terminating null. The front end sizes its buffer by this
            // number, and it stays the same when the size list changes: with "640x480" and
            // "2592x1944" on offer it is 10.
            d.size = SANE_Int(longest + 1);
            d.constraint_type = SANE_CONSTRAINT_STRING_LIST;
            d.constraint.string_list = list->pointers.data();
        }
    }
    // Stores the address of the range, so only members may be passed. In return ShowCameraSize()
    // can change the geometry ranges without touching the four descriptors that point to them.
    auto range = [&](SaneOption option, const SANE_Range& r) {
        descriptors_[size_t(option)].constraint_type = SANE_CONSTRAINT_RANGE;
        descriptors_[size_t(option)].constraint.range = &r;
    };
    descriptors_[size_t(SaneOption::Resolution)].constraint_type = SANE_CONSTRAINT_WORD_LIST;
    descriptors_[size_t(SaneOption::Resolution)].constraint.word_list = dpiWords_.data();
    range(SaneOption::FeederTimeout, feederTimeout_);
    range(SaneOption::TopLeftX, geometryX_);
    range(SaneOption::BottomRightX, geometryX_);
    range(SaneOption::TopLeftY, geometryY_);
    range(SaneOption::BottomRightY, geometryY_);
    range(SaneOption::Brightness, brightness_);
    range(SaneOption::Exposure, exposure_);

    words_[size_t(SaneOption::Count)] = Count();
    words_[size_t(SaneOption::Mode)] = SANE_Word(initial.colour);
    words_[size_t(SaneOption::Resolution)] = Nearest(dpiWords_, initial.dpi);
    // With no matching compression the index stays 0, the first format.
    for (size_t i = 0; i < limits_.formats.size(); ++i)
        if (limits_.formats[i].videoType == initial.videoType)
            words_[size_t(SaneOption::CameraFormat)] = SANE_Word(i);
    // Needs the camera format stored above, since the index counts within that format's sizes.
    words_[size_t(SaneOption::CameraSize)] = SizeIndex(Format(), initial.width, initial.height);
    // Gives the geometry ranges their real bounds, which the area below is clamped to. The four
    // edges it adjusts on the way are overwritten there.
    ShowCameraSize();
    words_[size_t(SaneOption::Source)] = SANE_Word(initial.source);
    words_[size_t(SaneOption::Preview)] = initial.preview;
    words_[size_t(SaneOption::FeederTimeout)] = Constrain(feederTimeout_, initial.feederTimeoutSeconds);
    // The whole frame unless the initial area lies inside it.
    const bool area = initial.right > initial.left && initial.bottom > initial.top;
    // An area without width or height counts as not set and selects the whole frame; edges beyond
    // the frame are clamped to it.
    words_[size_t(SaneOption::TopLeftX)] = area ? Constrain(geometryX_, ToFixed(initial.left)) : 0;
    words_[size_t(SaneOption::TopLeftY)] = area ? Constrain(geometryY_, ToFixed(initial.top)) : 0;
    words_[size_t(SaneOption::BottomRightX)] = area ? Constrain(geometryX_, ToFixed(initial.right)) : geometryX_.max;
    words_[size_t(SaneOption::BottomRightY)] = area ? Constrain(geometryY_, ToFixed(initial.bottom)) : geometryY_.max;
    words_[size_t(SaneOption::AutoCrop)] = initial.autoCrop;
    words_[size_t(SaneOption::TextUpright)] = initial.textUpright;
    // Moves the index up by one for "None"; -1 or an index past the list selects "None".
    words_[size_t(SaneOption::ScanMode)] =
        initial.scanMode >= 0 && initial.scanMode < int(limits_.scanModes.size()) ? initial.scanMode + 1 : 0;
    words_[size_t(SaneOption::Denoise)] = initial.denoise;
    // Brightness and exposure start from the values in the limits, not from those in `initial`.
    words_[size_t(SaneOption::Brightness)] = Constrain(brightness_, limits_.brightness.value);
    words_[size_t(SaneOption::Exposure)] = Constrain(exposure_, limits_.exposure.value);
    words_[size_t(SaneOption::AutoExposure)] = limits_.exposure.hasAuto && limits_.exposure.automatic;
    // Comes last because it reads the stored source and automatic exposure.
    SetActivity();
}

const CSaneOptionTable::StringList* CSaneOptionTable::List(SaneOption option) const
{
    switch (option) {
    case SaneOption::Mode:
        return &colours_;
    case SaneOption::CameraFormat:
        return &formats_;
    case SaneOption::CameraSize:
        // The one list that depends on another value: it follows the chosen compression.
        return &sizes_[size_t(Word(SaneOption::CameraFormat))];
    case SaneOption::Source:
        return &sources_;
    case SaneOption::ScanMode:
        return &scanModes_;
    default:
        return nullptr;
    }
}

const std::vector<std::string>* CSaneOptionTable::Strings(SaneOption option) const
{
    // Null marks an option that holds a plain word; Control() and SetValue() use this to tell text
    // values from numbers.
    const StringList* list = List(option);
    return list ? &list->texts : nullptr;
}

void CSaneOptionTable::ShowCameraSize()
{
    descriptors_[size_t(SaneOption::CameraSize)].constraint.string_list = List(SaneOption::CameraSize)->pointers.data();
    // The old maxima must be read before the ranges are replaced, since fit() uses them to
    // recognise an edge that lay on the border of the frame.
    const SANE_Word oldX = geometryX_.max, oldY = geometryY_.max;
    geometryX_ = MakeRange(0, ToFixed(Size().widthMm), 0);
    geometryY_ = MakeRange(0, ToFixed(Size().heightMm), 0);
    auto fit = [this](SaneOption option, SANE_Word oldMax, const SANE_Range& range) {
        SANE_Word& w = words_[size_t(option)];
        // If the width goes from 200 to 300 mm, an edge at 200 moves to 300 and one at 150 stays.
        // If it goes from 200 to 100 mm, both end at 100.
        w = w >= oldMax ? range.max : Constrain(range, w);
    };
    fit(SaneOption::TopLeftX, oldX, geometryX_);
    fit(SaneOption::BottomRightX, oldX, geometryX_);
    fit(SaneOption::TopLeftY, oldY, geometryY_);
    fit(SaneOption::BottomRightY, oldY, geometryY_);
}

void CSaneOptionTable::SetActivity()
{
    auto active = [&](SaneOption option, bool on) {
        SANE_Int& cap = descriptors_[size_t(option)].cap;
        // Only the inactive bit changes; the other capabilities stay as the table row set them.
        cap = on ? (cap & ~SANE_CAP_INACTIVE) : (cap | SANE_CAP_INACTIVE);
    };
    // An inactive option can be neither read nor set through Control(), but it keeps its word, and
    // Settings() still reports it. CSaneScanner::ApplyCameraControls() looks at the same bit
    // before it writes brightness or exposure to the camera.
    active(SaneOption::FeederTimeout, ScanSource(Word(SaneOption::Source)) == ScanSource::Feeder);
    active(SaneOption::Brightness, limits_.brightness.present);
    active(SaneOption::AutoExposure, limits_.exposure.present && limits_.exposure.hasAuto);
    // Manual exposure is available only while automatic exposure is off. On a camera without the
    // automatic the stored value stays 0, so the manual control remains active.
    active(SaneOption::Exposure, limits_.exposure.present && !Word(SaneOption::AutoExposure));
}

const SANE_Option_Descriptor* CSaneOptionTable::Descriptor(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    // The address stays the same for the life of the table, but the content can change after a set
    // that reports SANE_INFO_RELOAD_OPTIONS.
    return &descriptors_[size_t(index)];
}

SANE_Status CSaneOptionTable::Control(int index, SANE_Action action, void* value, SANE_Int* info)
{
    // Cleared before any check, so a refused call leaves no flags behind.
    if (info)
        *info = 0;
    const SANE_Option_Descriptor* d = Descriptor(index);
    // Groups are headings without a value, so every action on them is refused.
    if (!d || d->type == SANE_TYPE_GROUP)
        return SANE_STATUS_INVAL;
    const SaneOption option = SaneOption(index);
    switch (action) {
    case SANE_ACTION_GET_VALUE: {
        if (!value || !SANE_OPTION_IS_ACTIVE(d->cap))
            return SANE_STATUS_INVAL;
        if (const std::vector<std::string>* texts = Strings(option)) {
            const std::string& text = (*texts)[size_t(Word(option))];
            // Copies the terminating null too. The caller's buffer must have the size the
            // descriptor states, which covers the longest text of the list.
            std::memcpy(value, text.c_str(), text.size() + 1);
        } else {
            *static_cast<SANE_Word*>(value) = Word(option);
        }
        return SANE_STATUS_GOOD;
    }
    case SANE_ACTION_SET_VALUE:
        // The option count lacks SANE_CAP_SOFT_SELECT, so this test keeps it read-only.
        if (!value || !SANE_OPTION_IS_SETTABLE(d->cap) || !SANE_OPTION_IS_ACTIVE(d->cap))
            return SANE_STATUS_INVAL;
        return SetValue(option, value, info);
    default:
        // No option chooses its own value.
        return SANE_STATUS_INVAL;
    }
}

SANE_Status CSaneOptionTable::SetValue(SaneOption option, void* value, SANE_Int* info)
{
    const SANE_Option_Descriptor& d = descriptors_[size_t(option)];
    SANE_Word wanted = 0;
    bool inexact = false;
    if (const std::vector<std::string>* texts = Strings(option)) {
        const int index = IndexOfText(*texts, static_cast<const char*>(value));
        // An unknown text is refused, whereas a number outside its constraint is replaced by an
        // allowed one.
        if (index < 0)
            return SANE_STATUS_INVAL;
        wanted = index;
    } else {
        const SANE_Word given = *static_cast<SANE_Word*>(value);
        if (d.type == SANE_TYPE_BOOL) {
            // A bool has no nearest value to fall back on, so anything but the two SANE constants
            // is an error.
            if (given != SANE_FALSE && given != SANE_TRUE)
                return SANE_STATUS_INVAL;
            wanted = given;
        } else if (d.constraint_type == SANE_CONSTRAINT_RANGE) {
            wanted = Constrain(*d.constraint.range, given);
        } else if (d.constraint_type == SANE_CONSTRAINT_WORD_LIST) {
            wanted = Nearest(dpiWords_, given);
        } else {
            wanted = given;
        }
        // The caller gets the value actually stored, together with SANE_INFO_INEXACT: a feeder
        // timeout of 5000 comes back as 3600.
        inexact = wanted != given;
        if (inexact)
            *static_cast<SANE_Word*>(value) = wanted;
    }
    SANE_Int flags = inexact ? SANE_INFO_INEXACT : 0;
    // Setting the value already stored raises no reload flags, which spares the front end a
    // needless refresh; the inexact flag is still reported.
    if (wanted != Word(option)) {
        // Read before the new index is stored. Afterwards Size() would use the old size index in
        // the new compression's list, which may be shorter.
        const CameraSize before = Size();
        words_[size_t(option)] = wanted;
        // Another compression keeps the picture size when it offers it.
        if (option == SaneOption::CameraFormat)
            words_[size_t(SaneOption::CameraSize)] = SizeIndex(Format(), before.width, before.height);
        // Runs once format and size index fit together again, because it reads both to set the
        // list and the ranges.
        if (option == SaneOption::CameraFormat || option == SaneOption::CameraSize)
            ShowCameraSize();
        flags |= Row(option).reloads;
        // Runs after every change, though only the source and automatic exposure alter what is
        // active.
        SetActivity();
    }
    if (info)
        *info = flags;
    return SANE_STATUS_GOOD;
}

ScanSettings CSaneOptionTable::Settings() const
{
    ScanSettings s;
    s.colour = ScanColour(Word(SaneOption::Mode));
    s.dpi = Word(SaneOption::Resolution);
    // The stored index is turned back into the camera's own type number, so callers do not depend
    // on the order of the list.
    s.videoType = Format().videoType;
    s.width = Size().width;
    s.height = Size().height;
    s.source = ScanSource(Word(SaneOption::Source));
    s.preview = Word(SaneOption::Preview) != 0;
    s.feederTimeoutSeconds = Word(SaneOption::FeederTimeout);
    const double x0 = FromFixed(Word(SaneOption::TopLeftX)), x1 = FromFixed(Word(SaneOption::BottomRightX));
    const double y0 = FromFixed(Word(SaneOption::TopLeftY)), y1 = FromFixed(Word(SaneOption::BottomRightY));
    // The front end sets the four edges one by one and may leave them crossed; sorting each pair
    // gives left <= right and top <= bottom.
    s.left = std::min(x0, x1);
    s.right = std::max(x0, x1);
    s.top = std::min(y0, y1);
    s.bottom = std::max(y0, y1);
    s.autoCrop = Word(SaneOption::AutoCrop) != 0;
    s.textUpright = Word(SaneOption::TextUpright) != 0;
    // "None" at index 0 becomes -1, no scan mode; index 3 becomes mode 2 of the limits.
    s.scanMode = Word(SaneOption::ScanMode) - 1;
    s.denoise = Word(SaneOption::Denoise) != 0;
    s.brightness = Word(SaneOption::Brightness);
    s.exposure = Word(SaneOption::Exposure);
    s.autoExposure = Word(SaneOption::AutoExposure) != 0;
    return s;
}

}  // namespace pell
