// A USB camera cfg/Dev.xml does not name, under the file's UnlistedCamera element:
// its picture and camera controls are used, zoom where the camera has it.

#include "EngineFixture.h"

#include "capture/session/CameraStart.h"

#include <gtest/gtest.h>

namespace pell::test {
namespace {

std::string DevXmlWithUnlisted(const std::string& element)
{
    std::string xml = MakeDevXml({{"vid_aaaa", "pid_bbbb", 0, 0, 0, 1, 2}});
    return xml.insert(xml.find("</DevConfig>"), element);
}

class UnlistedCamera : public EngineFixture {
protected:
    UnlistedCamera() : EngineFixture(DevXmlWithUnlisted("<UnlistedCamera><MODE>0</MODE></UnlistedCamera>")) {}

    // Whether the engine reads the property of the open camera.
    bool Reads(int propertyId)
    {
        int mn = 0, mx = 0, st = 0, value = -1, flags = 0;
        return Engine().GetPropertyRange(propertyId, mn, mx, st, value, flags) == 1;
    }
    std::vector<int> ListedIds()
    {
        std::vector<int> ids;
        for (const CameraControlInfo& c : Engine().GetCameraControls())
            ids.push_back(c.propertyId);
        return ids;
    }
};

TEST_F(UnlistedCamera, GetsItsControlsAndZoomOnlyWhereItHasZoom)
{
    EmulatedCameraSpec withoutZoom = FastCamera("usb-0000:00:14.0-2");
    std::erase_if(withoutZoom.controls, [](const EmulatedControl& c) { return c.id == V4L2_CID_ZOOM_ABSOLUTE; });
    AddCamera(0, "1234", "5678", FastCamera("usb-0000:00:14.0-1"));
    AddCamera(1, "4321", "8765", withoutZoom);
    struct Case {
        int device;
        bool zoom;
    };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.device);
        ASSERT_EQ(Start(c.device), 1);
        for (int id : {VIDEO_PROP_BRIGHTNESS, VIDEO_PROP_CONTRAST, VIDEO_PROP_EXPOSURE, VIDEO_PROP_FOCUS})
            EXPECT_TRUE(Reads(id)) << id;
        EXPECT_EQ(Reads(VIDEO_PROP_ZOOM), c.zoom);
        // What the property lists show is exactly what the engine lets through.
        std::vector<int> expected{VIDEO_PROP_BRIGHTNESS, VIDEO_PROP_CONTRAST, VIDEO_PROP_EXPOSURE, VIDEO_PROP_FOCUS};
        if (c.zoom)
            expected.insert(expected.begin() + 2, VIDEO_PROP_ZOOM);
        EXPECT_EQ(ListedIds(), expected);
        Engine().CloseCapture();
    }
}

// At every start the stored picture properties go to the camera, brought into the
// control's range; one that was never set leaves the camera's own value.
TEST_F(UnlistedCamera, StoredPropertiesAreClampedAndThoseNeverSetNotWritten)
{
    EmulatedCameraSpec spec = FastCamera();
    for (EmulatedControl& c : spec.controls)
        if (c.id == V4L2_CID_CONTRAST)
            c.value = 50;  // the camera's own, not its default
    AddCamera(0, "1234", "5678", spec);
    ASSERT_EQ(Start(), 1);
    struct Case {
        int stored;
        int set;  // what reaches the camera (brightness runs -64..64)
    };
    for (const Case c : {Case{200, 64}, Case{-90, -64}, Case{10, 10}}) {
        context->Brightness = c.stored;
        context->Contrast = kPropertyNeverSet;
        ApplyStoredProperties(*context, Engine());
        EXPECT_EQ(camera.ControlValue("/dev/video0", V4L2_CID_BRIGHTNESS), c.set) << c.stored;
        EXPECT_EQ(context->Brightness, c.set);
        EXPECT_EQ(camera.ControlValue("/dev/video0", V4L2_CID_CONTRAST), 50);
        EXPECT_EQ(context->Contrast, kPropertyNeverSet);
    }
}

class CameraWithoutUnlistedEntry : public UnlistedCamera {
protected:
    CameraWithoutUnlistedEntry() { folder.WriteDevXml(MakeDevXml({{"vid_aaaa", "pid_bbbb", 0, 0, 0, 1, 2}})); }
};

TEST_F(CameraWithoutUnlistedEntry, RefusesEveryProperty)
{
    AddCamera(0, "1234", "5678", FastCamera());
    ASSERT_EQ(Start(), 1);
    EXPECT_FALSE(Reads(VIDEO_PROP_BRIGHTNESS));
    EXPECT_FALSE(Reads(VIDEO_PROP_ZOOM));
    EXPECT_TRUE(ListedIds().empty());
}

}  // namespace
}  // namespace pell::test
