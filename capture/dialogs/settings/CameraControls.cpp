/*
 * Turns camera property reads into the values the settings page shows, and operator actions into
 * property writes. Each range query fills a PropertyRead, and a Result of 1 marks it as usable.
 * Refresh builds the whole view from fresh reads, while the slider methods return just the text
 * for their value box. Automatic exposure involves both the exposure lock and the property's
 * automatic or manual flag.
 */
#include "capture/dialogs/settings/CameraControls.h"

#include "capture/app/Log.h"
#include "capture/video/IVideo.h"

namespace pell {

namespace {

struct PropertyRead {
    int Result = 0;
    int Minimum = 0, Maximum = 0, Step = 0, Value = 0, Flags = 0;
};

// `request` 0 asks for the default value, any other value for the current one.
PropertyRead Read(IVideo& video, int id, int request)
{
    PropertyRead r;
    // Value carries the request in and the answer out, so it has to be set before the call.
    r.Value = request;
    r.Result = video.GetPropertyRange(id, r.Minimum, r.Maximum, r.Step, r.Value, r.Flags);
    return r;
}

}  // namespace

CameraControlsView CCameraControls::Refresh()
{
    CameraControlsView view;
    WriteLog("Exposure");
    view.AutoExposureChecked = true;
    view.AutoExposureEnabled = true;
    // Stays disabled if the read below fails, with the default range 0 to 100, position 0 and an
    // empty text.
    view.Exposure.Enabled = false;
    const PropertyRead exposure = Read(video_, VIDEO_PROP_EXPOSURE, -1);
    if (exposure.Result == 1) {
        view.Exposure.Minimum = exposure.Minimum;
        view.Exposure.Maximum = exposure.Maximum;
        view.Exposure.Position = exposure.Value;
        view.Exposure.Text = std::to_string(exposure.Value);
        view.Exposure.Enabled = !autoExposureShown_;
    }
    WriteLog("BRIGHTNESS");
    const PropertyRead brightness = Read(video_, VIDEO_PROP_BRIGHTNESS, -1);
    if (brightness.Result == 1) {
        view.Brightness = {true, brightness.Minimum, brightness.Maximum, brightness.Value,
                           std::to_string(brightness.Value)};
    } else {
        // A camera that does not report brightness gets a disabled slider centred on 0, with an
        // empty value box.
        view.Brightness = {false, -100, 100, 0, std::string()};
    }
    view.FocusVisible = Read(video_, VIDEO_PROP_FOCUS, -1).Result == 1;
    return view;
}

std::string CCameraControls::Apply(int propertyId, int position)
{
    // Read only for its flags, so that moving the slider does not switch the property between
    // automatic and manual.
    const PropertyRead current = Read(video_, propertyId, -1);
    video_.SetPropertyValue(propertyId, position, current.Flags);
    return std::to_string(position);
}

std::string CCameraControls::ApplyBrightness(int position)
{
    return Apply(VIDEO_PROP_BRIGHTNESS, position);
}

std::string CCameraControls::ApplyExposure(int position)
{
    // A position chosen by hand is a manual exposure, whatever mode the camera was in.
    video_.SetPropertyValue(VIDEO_PROP_EXPOSURE, position, VIDEO_FLAG_MANUAL);
    return std::to_string(position);
}

CameraControlsView CCameraControls::RestoreDefaults()
{
    for (int id : {int(VIDEO_PROP_BRIGHTNESS), int(VIDEO_PROP_EXPOSURE)}) {
        const PropertyRead defaults = Read(video_, id, 0);
        // A property whose default cannot be read is left as it is, and the loop goes on to the
        // next.
        if (defaults.Result == 1)
            video_.SetPropertyValue(id, defaults.Value, defaults.Flags);
    }
    // Reading back shows what the camera really holds, which may differ from the values just
    // written.
    return Refresh();
}

CCameraControls::AutoExposureResult CCameraControls::SetAutoExposure(bool automatic)
{
    AutoExposureResult result;
    if (automatic) {
        video_.SetExposureLock(0);
        result.SliderEnabled = false;
        Read(video_, VIDEO_PROP_EXPOSURE, -1);
        video_.SetPropertyValue(VIDEO_PROP_EXPOSURE, 0, VIDEO_FLAG_AUTO);
        return result;
    }
    video_.SetExposureLock(1);
    result.SliderEnabled = true;
    const PropertyRead current = Read(video_, VIDEO_PROP_EXPOSURE, -1);
    if (current.Result == 1) {
        // Writes back the value just read, now flagged manual, so leaving automatic mode does not
        // make the exposure jump: a reading of -6 is set again as -6 and returned as text and
        // position. If the read fails, both optional fields stay empty.
        video_.SetPropertyValue(VIDEO_PROP_EXPOSURE, current.Value, VIDEO_FLAG_MANUAL);
        result.ExposureText = std::to_string(current.Value);
        result.ExposurePosition = current.Value;
    }
    return result;
}

}  // namespace pell
