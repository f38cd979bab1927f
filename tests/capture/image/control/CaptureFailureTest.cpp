// A capture that cannot be made ends as a failed capture: one done event, the reason
// told, the busy flag cleared so the next capture runs, and nothing escapes.

#include "capture/image/control/ResolutionRule.h"
#include "tests/capture/image/control/ControlFixture.h"

#include <new>
#include <stdexcept>

namespace pell::test {
namespace {

// A test sets up one cause of failure and calls the helper, which expects the first capture to
// fail and the second to succeed. The cause has to be removable through the callback, because
// control and context stay the same for both captures.
class CaptureFailure : public ControlFixture {
protected:
    // The events of one capture, then the same frame again with the cause removed.
    void ExpectFailedThenRecovered(const std::function<void()>& removeCause)
    {
        context->FileType = FileIndex("png");
        SetFrame(PatternPicture(64, 48, 24));
        // Counts the entries directly inside the storage folder. Only the difference across the
        // failed capture matters: when a test calls the helper in a loop, the recovery captures of
        // earlier rounds have already left files there.
        const auto files = [&] {
            const std::filesystem::directory_iterator all(storage.Path());
            return std::distance(begin(all), end(all));
        };
        const auto before = files();
        std::string path;
        // The assignment sits inside the macro, so path stays empty if Capture throws and the
        // checks below still run.
        EXPECT_NO_THROW(path = control->Capture(""));
        EXPECT_TRUE(path.empty());
        // The whole list is compared, so a missing, repeated or additional event fails the test.
        // The done event is due even though nothing was stored.
        EXPECT_EQ(listener.Ids(), (std::vector<int>{IMAGE_EVENT_PROCESSING, IMAGE_EVENT_CAPTURE_DONE}));
        EXPECT_FALSE(control->GetLastFailure().empty());
        EXPECT_EQ(files(), before) << "a failed capture leaves no file";

        removeCause();
        listener.Clear();
        SetFrame(PatternPicture(64, 48, 24));
        EXPECT_FALSE(control->Capture("").empty()) << "the busy flag was left set";
        // A successful capture has to wipe the reason left by the failed one.
        EXPECT_TRUE(control->GetLastFailure().empty());
    }
};

// Breaks a capture from inside its processing chain: the control calls FindOrientation, which runs
// raise_ and lets whatever it throws pass through. Once raise_ is empty the call returns 0.
class ThrowingOrientation : public ITextOrientation {
public:
    explicit ThrowingOrientation(std::function<void()> raise) : raise_(std::move(raise)) {}
    int FindOrientation(const uint8_t*, int, int, int) override
    {
        // An empty std::function tests false. Calling it without this check would throw
        // std::bad_function_call, and the recovery capture would fail as well.
        if (raise_)
            raise_();
        return 0;
    }
    std::function<void()> raise_;
};

TEST_F(CaptureFailure, ExceptionsInTheChainEndTheCaptureOnly)
{
    // The three differ in what can catch them: a standard exception with a message, one for
    // exhausted memory, and a plain int that no handler for std::exception sees.
    const std::function<void()> raises[] = {
        [] { throw std::runtime_error("broken step"); },
        [] { throw std::bad_alloc(); },
        [] { throw 42; },
    };
    for (const auto& raise : raises) {
        ThrowingOrientation analysis(raise);
        // The control gets the address of a local object, so the pointer is reset to nullptr below
        // before the object dies at the end of the round.
        control->SetTextOrientation(&analysis);
        // The capture has to reach FindOrientation. If it did not, nothing would throw and the
        // helper would report a capture that succeeded.
        context->TextRotate = 1;
        ExpectFailedThenRecovered([&] { analysis.raise_ = nullptr; });
        control->SetTextOrientation(nullptr);
        // Drops the events of the recovery capture, which would otherwise stand in front of the
        // next round's exact event list.
        listener.Clear();
    }
}

// Throws from every event it receives while armed.
class ThrowingListener : public IEventListener {
public:
    int OnEvent(int, void*, void*) override
    {
        if (armed)
            throw std::runtime_error("listener broke");
        return 1;
    }
    bool armed = true;
};

TEST_F(CaptureFailure, AThrowingListenerNeverTakesAnOperationDown)
{
    // Each run sets its own input, because it is called twice: once with the throwing listener
    // armed and once without.
    struct Case {
        const char* operation;
        std::function<bool(CImageControl&)> run;  // true when the operation did its work
    };
    const CPicture frame = PatternPicture(64, 48, 24);
    const Case cases[] = {
        {"Capture", [&](CImageControl& c) {
             c.SetImage(frame.GetBits(), 64, 48, 24, 0);
             return !c.Capture("").empty();
         }},
        {"ProcessImage", [&](CImageControl& c) {
             c.SetImage(frame.GetBits(), 64, 48, 24, 0);
             return c.ProcessImage() == 1;
         }},
        {"SaveImage", [&](CImageControl& c) {
             c.SetImage(frame.GetBits(), 64, 48, 24, 0);
             return !c.SaveImage("").empty();
         }},
        {"SaveSecondImage", [&](CImageControl& c) {
             c.SetSecondImage(frame.GetBits(), 64, 48);
             return !c.SaveSecondImage("").empty();
         }},
        {"MergeToPdf", [&](CImageControl& c) {
             // Merging needs a page file, so a capture comes first. That makes two operations run
             // under the throwing listener, and both must succeed.
             c.SetImage(frame.GetBits(), 64, 48, 24, 0);
             const std::string page = c.Capture("");
             return !page.empty() && !c.MergeToPdf({page}).empty();
         }},
        {"Initialize", [](CImageControl& c) { return c.Initialize() == 1; }},
    };
    // The throwing listener first, so the recording one comes after it.
    ThrowingListener thrower;
    control->RemoveListener(&listener);
    control->AddListener(&thrower);
    control->AddListener(&listener);
    for (const Case& c : cases) {
        // The round before ended with the listener disarmed.
        thrower.armed = true;
        bool done = false;
        EXPECT_NO_THROW(done = c.run(*control)) << c.operation;
        EXPECT_TRUE(done) << c.operation;
        // The listener after the throwing one still hears of it.
        EXPECT_FALSE(listener.Events().empty()) << c.operation;
        listener.Clear();
        // Nothing was left busy: the same operation runs again.
        thrower.armed = false;
        EXPECT_TRUE(c.run(*control)) << c.operation << " refused after a throwing listener";
    }
    // The listener is a local object, while the control belongs to the fixture and outlives this
    // function.
    control->RemoveListener(&thrower);
}

TEST_F(CaptureFailure, ResampleBeyondThePictureLimitIsRefused)
{
    // The reference gives 300 DPI at 64 pixels, which is exactly the frame's width, so the frame
    // has 300 DPI natively. Asking for 100000 means a factor of about 333, or roughly 21333 by
    // 16000 pixels, which must be refused. The recovery at 600 DPI only doubles the frame to 128
    // by 96.
    context->CusDevDPI = 300;
    context->CusDevDPIWidth = 64;
    context->CusDevDPIHeight = 48;
    context->ResolutionShowMode = 1;
    context->DPI = 100000;
    ExpectFailedThenRecovered([&] { context->DPI = 600; });
}

TEST_F(CaptureFailure, ResampledSizeTable)
{
    struct Case {
        int width, height;
        float factor;
        bool allowed;
        int expectedWidth, expectedHeight;
    };
    // Each side is multiplied by the factor: 2592 × 0.5 = 1296 and 1944 × 0.5 = 972. The 700 row
    // gives 70000 pixels, above the 65535 a JPEG side can hold, and the last row leaves about a
    // quarter of a pixel.
    const Case cases[] = {
        {2592, 1944, 0.5f, true, 1296, 972},
        {2592, 1944, 2.0f, true, 5184, 3888},
        {2592, 1944, 333.3f, false, 0, 0},      // gigapixels
        {2592, 1944, 1e9f, false, 0, 0},        // would overflow an int
        {100, 10, 700.0f, false, 0, 0},         // one side beyond the largest JPEG
        {2592, 1944, 0.0001f, false, 0, 0},     // nothing left
    };
    for (const Case& c : cases) {
        const ResampledSize size = ResampledPageSize(c.width, c.height, c.factor);
        EXPECT_EQ(size.allowed, c.allowed) << c.factor;
        // The refusal text is empty exactly when the size is allowed.
        EXPECT_EQ(size.refusal.empty(), c.allowed) << c.factor;
        if (c.allowed) {
            EXPECT_EQ(size.width, c.expectedWidth) << c.factor;
            EXPECT_EQ(size.height, c.expectedHeight) << c.factor;
        }
    }
}

}  // namespace
}  // namespace pell::test
