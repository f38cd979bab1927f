#include "capture/video/FrameStore.h"

#include "capture/video/CaptureDevice.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

TEST(FrameStore, ABufferSomeoneHoldsIsNeverHandedOutForWriting)
{
    CFrameStore store;
    FrameRef first = store.Writable(641, 3);
    ASSERT_EQ(first->bytes.size(), size_t(FrameRowBytes(641)) * 3);
    store.Publish(first);
    const uint8_t* firstPixels = first->bytes.data();
    first.reset();

    // The last frame is held by the store, a reader holds it too: never rewritten.
    FrameRef reader = store.Last();
    FrameRef second = store.Writable(641, 3);
    EXPECT_NE(second->bytes.data(), firstPixels);
    store.Publish(second);
    second.reset();
    FrameRef third = store.Writable(641, 3);
    EXPECT_NE(third->bytes.data(), firstPixels);  // the reader still has it
    EXPECT_NE(third.get(), store.Last().get());
    third.reset();

    // Once the reader lets go the buffer is used again: a steady stream allocates nothing.
    reader.reset();
    FrameRef again = store.Writable(641, 3);
    EXPECT_EQ(again->bytes.data(), firstPixels);
}

TEST(FrameStore, ForgetKeepsTheBuffersAndReleaseSparesHeldOnes)
{
    CFrameStore store;
    store.Publish(store.Writable(8, 8));
    const FrameBuffer* stopped = store.Last().get();
    store.Forget();
    EXPECT_EQ(store.Last(), nullptr);
    FrameRef frame = store.Writable(8, 8);
    EXPECT_EQ(frame.get(), stopped);  // still allocated after a stop
    store.Publish(frame);
    store.Release();
    EXPECT_EQ(store.Last(), nullptr);
    // A buffer held across Release stays valid for its holder.
    EXPECT_EQ(frame->bytes.size(), size_t(FrameRowBytes(8)) * 8);
    EXPECT_NE(store.Writable(8, 8), frame);
}

TEST(FrameStore, ASizeChangeGetsNewBuffersAndKeepsTheOldOnes)
{
    CFrameStore store;
    FrameRef small = store.Writable(640, 480);
    const uint8_t* smallPixels = small->bytes.data();
    store.Publish(small);
    store.Forget();
    small.reset();
    FrameRef big = store.Writable(1280, 960);
    EXPECT_EQ(big->width, 1280);
    EXPECT_EQ(big->bytes.size(), size_t(FrameRowBytes(1280)) * 960);
    // The old buffer was not freed by the size change: a pointer handed out
    // before stays readable until Release.
    EXPECT_EQ(store.Writable(640, 480)->bytes.data(), smallPixels);
}

}  // namespace
}  // namespace pell
