/*
 * Runs one image control through whole captures and checks what a caller can see: the returned
 * path, the files on disk and the order of the events. A test hands a frame to the control, calls
 * Capture, SaveImage or SaveSecondImage, and compares the recorded events with the expected ones.
 * Other tests cover overlapping captures, the listener list and the index settings, where the
 * context changes at once but the control's own snapshot waits for the next run.
 */
#include "tests/capture/image/control/ControlFixture.h"

#include "capture/image/naming/FileNaming.h"

#include <atomic>
#include <cstring>
#include <thread>

namespace pell::test {
namespace {

class CaptureFlow : public ControlFixture {};

TEST_F(CaptureFlow, SuccessfulCaptureSendsProcessingSavedAndDone)
{
    SetFrame(PatternPicture(40, 30, 24));
    const std::string path = control->Capture("");
    const auto events = listener.Events();
    // Must be fatal, since events[1] and events[2] are indexed next and a shorter list would be
    // read past its end.
    ASSERT_EQ(listener.Ids(), (std::vector<int>{IMAGE_EVENT_PROCESSING, IMAGE_EVENT_SAVED, IMAGE_EVENT_CAPTURE_DONE}));
    EXPECT_EQ(events[1].path, path);
    EXPECT_FALSE(events[2].hasPath);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(CaptureFlow, FailedWriteReportsThePathWithDone)
{
    SetFrame(PatternPicture(40, 30, 24));
    // The folder is never created, so the write fails. Its last part has no extension and is
    // therefore taken as a folder, which is why a generated name is appended to it.
    const std::string path = control->Capture(storage.File("missing/folder"));
    EXPECT_EQ(path, storage.File("missing/folder") + "/IMG_0001.jpg");
    const auto events = listener.Events();
    ASSERT_EQ(listener.Ids(), (std::vector<int>{IMAGE_EVENT_PROCESSING, IMAGE_EVENT_CAPTURE_DONE}));
    EXPECT_TRUE(events[1].hasPath);
    EXPECT_EQ(events[1].path, path);
}

TEST_F(CaptureFlow, WithoutAPictureNothingIsWritten)
{
    EXPECT_EQ(control->Capture(""), "");
    EXPECT_EQ(listener.Ids(), (std::vector<int>{IMAGE_EVENT_PROCESSING, IMAGE_EVENT_CAPTURE_DONE}));
    EXPECT_FALSE(listener.Events()[1].hasPath);
    EXPECT_TRUE(std::filesystem::is_empty(storage.Path()));
}

// Starts a second capture while the first one is processing.
class ReentrantCapture : public IEventListener {
public:
    explicit ReentrantCapture(IImageControl& control) : control_(control) {}
    int OnEvent(int eventId, void*, void*) override
    {
        // tried_ is set before the nested call, so an accepted nested capture, which would send
        // its own processing event, could not recurse without end.
        if (eventId == IMAGE_EVENT_PROCESSING && !tried_) {
            tried_ = true;
            nested_ = control_.Capture("");
        }
        return 1;
    }
    // Starts with a marker text, so a callback that never ran is told apart from a rejected
    // capture.
    std::string nested_ = "unset";

private:
    IImageControl& control_;
    bool tried_ = false;
};

TEST_F(CaptureFlow, OverlappingCaptureIsRejectedWithoutEvents)
{
    ReentrantCapture reentrant(*control);
    control->AddListener(&reentrant);
    SetFrame(PatternPicture(40, 30, 24));
    EXPECT_FALSE(control->Capture("").empty());
    EXPECT_EQ(reentrant.nested_, "");
    EXPECT_EQ(listener.Ids(), (std::vector<int>{IMAGE_EVENT_PROCESSING, IMAGE_EVENT_SAVED, IMAGE_EVENT_CAPTURE_DONE}));
}

TEST_F(CaptureFlow, CapturesFromSeveralThreadsNeverOverlap)
{
    SetFrame(PatternPicture(200, 150, 24));
    context->NameType = 0;
    std::atomic<int> written{0};
    std::vector<std::jthread> threads;
    // Four threads try five captures each, 20 in all. How many are accepted depends on timing, so
    // the number itself is only checked against a lower bound of one.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 5; ++k)
                if (!control->Capture("").empty())
                    ++written;
        });
    // Destroying a jthread joins it, so the counter and the event list are final before they are
    // read below.
    threads.clear();
    // Every accepted capture sent exactly one processing, one saved and one done event.
    int processing = 0, saved = 0, done = 0;
    for (int id : listener.Ids()) {
        processing += id == IMAGE_EVENT_PROCESSING;
        saved += id == IMAGE_EVENT_SAVED;
        done += id == IMAGE_EVENT_CAPTURE_DONE;
    }
    EXPECT_GE(written.load(), 1);
    EXPECT_EQ(processing, written.load());
    // A failed write also returns a path and would be counted in written, but it sends no saved
    // event, so this count has to match as well.
    EXPECT_EQ(saved, written.load());
    EXPECT_EQ(done, written.load());
}

TEST_F(CaptureFlow, SaveImageWritesThePictureAsItIsAndReturnsTheName)
{
    context->FileType = FileIndex("png");
    SetFrame(PatternPicture(8, 8, 24));
    control->ProcessImage();  // takes the snapshots and chooses the encoder
    listener.Clear();
    // Another size than the 8 × 8 frame processed before: the file must hold this picture, not the
    // result of the earlier run.
    SetFrame(PatternPicture(41, 29, 24));
    const std::string name = control->SaveImage("");
    EXPECT_EQ(name, "IMG_0001");
    const auto events = listener.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, IMAGE_EVENT_SAVED);
    EXPECT_EQ(events[0].path, storage.File("IMG_0001.png"));
    CPicture written;
    ASSERT_TRUE(written.Load(events[0].path));
    EXPECT_TRUE(SamePixels(written, PatternPicture(41, 29, 24)));
}

TEST_F(CaptureFlow, SaveImageAsPdfKeepsOnlyThePdf)
{
    context->FileType = FileIndex("pdf");
    control->ProcessImage();
    SetFrame(PatternPicture(41, 29, 24));
    EXPECT_EQ(control->SaveImage(""), "IMG_0001");
    EXPECT_TRUE(std::filesystem::exists(storage.File("IMG_0001.pdf")));
    // Unlike Capture, which leaves the JPEG beside the PDF, SaveImage must leave no JPEG behind.
    EXPECT_FALSE(std::filesystem::exists(storage.File("IMG_0001.jpg")));
}

TEST_F(CaptureFlow, SecondImageAloneIsAJpegNamedByTheTime)
{
    EXPECT_EQ(control->SaveSecondImage(""), "");  // nothing to write
    const CPicture second = PatternPicture(31, 17, 24);
    EXPECT_EQ(control->SetSecondImage(nullptr, 31, 17), 0);
    ASSERT_EQ(control->SetSecondImage(second.GetBits(), 31, 17), 1);
    const std::string path = control->SaveSecondImage("");
    std::tm local{};
    // The same instant as the fixture's clock, so both places must change together. localtime_r
    // converts it in the machine's own time zone, which keeps the expected name independent of
    // where the test runs.
    const std::time_t t = 1733303103;
    localtime_r(&t, &local);
    EXPECT_EQ(path, storage.File(TimeName(local) + ".jpg"));
    const auto events = listener.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, IMAGE_EVENT_SAVED);
    EXPECT_EQ(events[0].param2, 1);
    EXPECT_EQ(control->SaveSecondImage(""), "");  // discarded after writing
}

TEST_F(CaptureFlow, CaptureDiscardsTheSecondImage)
{
    const CPicture second = PatternPicture(10, 10, 24);
    control->SetSecondImage(second.GetBits(), 10, 10);
    SetFrame(PatternPicture(40, 30, 24));
    control->Capture("");
    EXPECT_EQ(control->SaveSecondImage(""), "");
}

TEST_F(CaptureFlow, ListenersAndSwitches)
{
    RecordingListener other;
    EXPECT_EQ(control->AddListener(&listener), 0);  // already registered
    EXPECT_EQ(control->AddListener(&other), 1);
    EXPECT_EQ(control->SetAutoCrop(0), 0);          // AdjustSkew is 0 already
    EXPECT_EQ(control->SetAutoCrop(1), 1);
    // One event after two calls: setting the value it already had sent nothing, and registering
    // the listener twice does not deliver twice.
    ASSERT_EQ(listener.Events().size(), 1u);
    EXPECT_EQ(listener.Events()[0].id, IMAGE_EVENT_AUTOCROP_CHANGED);
    EXPECT_EQ(other.Events().size(), 1u);
    EXPECT_EQ(context->AdjustSkew, 1);
    EXPECT_EQ(control->RemoveListener(&other), 1);
    EXPECT_EQ(control->RemoveListener(&other), 1);
    EXPECT_EQ(control->SetAutoFrame(1), 1);
    EXPECT_EQ(control->SetAutoFrame(1), 0);
    EXPECT_EQ(listener.Events().size(), 1u);  // no event for the frame switch
    EXPECT_EQ(control->RemoveAllListeners(), 1);
    // The value really changes from 1 to 0 here, so only the empty listener list keeps the count
    // at one.
    control->SetAutoCrop(0);
    EXPECT_EQ(listener.Events().size(), 1u);
}

TEST_F(CaptureFlow, IndexSettersStayInsideTheirLists)
{
    ASSERT_EQ(control->GetColorTypes().size(), 3u);
    // Three entries allow the indexes 0 to 2. The setter returns 1 even for 5, so a caller learns
    // of the refusal only from the unchanged value; SetOcrLanguageIndex returns 0 instead.
    EXPECT_EQ(control->SetColorTypeIndex(5), 1);
    EXPECT_EQ(context->ColorType, 0);
    EXPECT_EQ(control->SetColorTypeIndex(2), 1);
    EXPECT_EQ(context->ColorType, 2);
    EXPECT_EQ(control->GetColorTypeIndex(), 0);  // the snapshot changes with the next run
    EXPECT_EQ(control->SetFileTypeIndex(-1), 1);
    EXPECT_EQ(context->FileType, 1);
    EXPECT_EQ(control->SetOcrLanguageIndex(3), 0);
    EXPECT_EQ(control->SetOcrLanguageIndex(2), 1);
    EXPECT_EQ(context->Language, 2);
}

TEST_F(CaptureFlow, InitializeBuildsTheListsFromTheConfiguration)
{
    EXPECT_EQ(control->GetFileTypes(), (std::vector<std::string>{"bmp", "jpg", "tif", "png", "gif", "pdf"}));
    EXPECT_EQ(control->GetColorTypes(),
              (std::vector<std::string>{texts->Text("colorString"), texts->Text("grayString"), texts->Text("bwString")}));
    EXPECT_EQ(control->GetColorTypes()[0], "彩色");
    // The languages whose Tesseract models are installed (all three on a machine set up
    // by scripts/setup).
    EXPECT_EQ(control->GetOcrLanguages(), (std::vector<std::string>{"简体中文+英文", "简体中文", "英文"}));

    context->SupportPNGGIF = 0;
    context->SupportPDF = 0;
    context->SupportGray = 0;
    // Both indexes point past the shorter lists of four and two entries, so Initialize must put
    // them back to 0.
    context->FileType = 5;
    context->ColorType = 2;
    listener.Clear();
    EXPECT_EQ(control->Initialize(), 1);
    EXPECT_EQ(control->GetFileTypes(), (std::vector<std::string>{"bmp", "jpg", "tif", "png"}));
    EXPECT_EQ(control->GetColorTypes(), (std::vector<std::string>{"彩色", "黑白"}));
    EXPECT_EQ(context->FileType, 0);
    EXPECT_EQ(context->ColorType, 0);
    EXPECT_EQ(listener.Ids(), (std::vector<int>{IMAGE_EVENT_READY}));
}

TEST_F(CaptureFlow, GetImageDescribesTheWorkingImage)
{
    int w = -1, h = -1, bpp = -1, row = -1;
    EXPECT_EQ(control->GetImage(&w, &h, &bpp, &row), nullptr);
    const CPicture frame = PatternPicture(33, 7, 24);
    SetFrame(frame);
    const uint8_t* bits = control->GetImage(&w, &h, &bpp, &row);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(w, 33);
    EXPECT_EQ(h, 7);
    EXPECT_EQ(bpp, 24);
    EXPECT_EQ(row, 100);  // (33 × 24 + 31) / 32 × 4
    EXPECT_EQ(std::memcmp(bits, frame.GetBits(), frame.GetSize()), 0);
    EXPECT_EQ(control->SetImage(nullptr, 33, 7, 24, 0), 0);
    EXPECT_EQ(control->GetImage(&w, &h, &bpp, &row), bits);  // unchanged
}

}  // namespace
}  // namespace pell::test
