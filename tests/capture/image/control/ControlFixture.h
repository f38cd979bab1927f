/*
 * SetUp wires a context, the interface texts and the control together for each test. The test
 * changes settings through context, hands pictures over with SetFrame, calls the control, and then
 * reads from listener what was sent. The recorder guards its list with a mutex, because captures
 * on several threads may deliver events at the same time.
 */
#pragma once
// An image control over a temporary installation and storage folder, with a
// listener that records every event it receives.

#include "capture/app/AppContext.h"
#include "capture/image/control/ImageControl.h"
#include "capture/image/watermark/WaterMarkSettings.h"
#include "capture/settings/UIConfig.h"
#include "tests/platform/picture/PictureFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pell::test {

struct RecordedEvent {
    int id = 0;
    bool hasPath = false;
    std::string path;
    int param2 = 0;  // the integer param2 points to, 0 when null
};

class RecordingListener : public IEventListener {
public:
    int OnEvent(int eventId, void* param1, void* param2) override
    {
        RecordedEvent e;
        e.id = eventId;
        // For these three events param1 is read as a string; for others the pointer is not
        // followed. The text is copied, so the record does not depend on how long the sender keeps
        // its string.
        if (param1 && (eventId == IMAGE_EVENT_SAVED || eventId == IMAGE_EVENT_MERGED ||
                       eventId == IMAGE_EVENT_CAPTURE_DONE)) {
            e.hasPath = true;
            e.path = *static_cast<const std::string*>(param1);
        }
        if (param2)
            e.param2 = *static_cast<const int*>(param2);
        std::lock_guard lock(mutex_);
        events_.push_back(e);
        return 1;
    }
    std::vector<RecordedEvent> Events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Takes the lock only through Events(); holding it here as well would deadlock, because
    // std::mutex is not recursive.
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const RecordedEvent& e : Events())
            ids.push_back(e.id);
        return ids;
    }
    void Clear()
    {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<RecordedEvent> events_;
};

class ControlFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(program.Path() / "cfg");
        // ProgramFolder is virtual and called here, not in a constructor, so an override in a
        // derived fixture takes effect.
        context = std::make_unique<CAppContext>(ProgramFolder());
        context->FilePath = storage.Text();
        context->SupportPNGGIF = 1;
        context->SupportPDF = 1;
        context->AdjustSkew = 0;
        context->FileType = 1;
        context->ColorType = 0;
        texts = std::make_unique<CUIConfig>(program.Text() + "/");
        control = std::make_unique<CImageControl>(*context, *texts, watermark);
        // A fixed time makes names built from the clock predictable; the test of the second image
        // repeats this number.
        control->SetClock([] { return std::time_t(1733303103); });
        control->Initialize();
        // Added after Initialize, so its ready event is not recorded and a test starts with an
        // empty list.
        control->AddListener(&listener);
    }
    void TearDown() override
    {
        // The control was built from the other two, so it must go first.
        control.reset();
        texts.reset();
        context.reset();
    }

    // The installation folder the control loads its libraries from.
    virtual std::string ProgramFolder() const { return program.Text() + "/"; }

    // Hands a picture to the control as the capture engine does.
    void SetFrame(const CPicture& frame)
    {
        // A failed assertion here leaves only SetFrame; the test itself goes on.
        ASSERT_EQ(control->SetImage(frame.GetBits(), frame.GetWidth(), frame.GetHeight(), frame.GetBpp(), 0), 1);
    }
    // Index of a colour-type text in the control's list.
    int ColourIndex(const std::string& key)
    {
        const auto list = control->GetColorTypes();
        const auto it = std::find(list.begin(), list.end(), texts->Text(key));
        return it == list.end() ? -1 : int(it - list.begin());
    }
    int FileIndex(const std::string& type)
    {
        const auto list = control->GetFileTypes();
        const auto it = std::find(list.begin(), list.end(), type);
        return it == list.end() ? -1 : int(it - list.begin());
    }

    TempFolder program;
    TempFolder storage;
    std::unique_ptr<CAppContext> context;
    std::unique_ptr<CUIConfig> texts;
    WaterMarkSettings watermark;
    std::unique_ptr<CImageControl> control;
    RecordingListener listener;
};

}  // namespace pell::test
