#include "capture/app/BorrowedList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace pell {
namespace {

// A call that stays inside until it is let go.
struct HeldCall {
    std::promise<void> entered;
    std::promise<void> release;
    std::mutex mutex;
    std::vector<const char*> order;
    void Note(const char* what)
    {
        std::lock_guard lock(mutex);
        order.push_back(what);
    }
};

// Removing or clearing from another thread: the call in flight ends before the
// owner hears that the object is out of the list.
TEST(BorrowedList, RemovalWaitsForTheCallInFlight)
{
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "Clear" : "Remove");
        int item = 0;
        CBorrowedList<int> list;
        list.Add(&item);
        HeldCall call;
        std::thread walker([&] {
            list.ForEach([&](int*) {
                call.entered.set_value();
                call.release.get_future().wait();
                call.Note("call ended");
            });
        });
        call.entered.get_future().wait();
        std::future<void> removal = std::async(std::launch::async, [&] {
            if (clear)
                list.Clear();
            else
                EXPECT_EQ(list.Remove(&item), 1);
            call.Note("removal returned");
        });
        // A removal that does not wait returns meanwhile and is caught by the order.
        removal.wait_for(std::chrono::milliseconds(100));
        call.release.set_value();
        removal.wait();
        walker.join();
        EXPECT_EQ(call.order, (std::vector<const char*>{"call ended", "removal returned"}));
    }
}

TEST(BorrowedList, ACallMayRemoveObjectsOnItsOwnThread)
{
    int a = 0, b = 0, c = 0;
    CBorrowedList<int> list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    std::vector<int*> called;
    list.ForEach([&](int* item) {
        called.push_back(item);
        if (item == &a) {
            list.Remove(&a);  // itself: no wait for its own call
            list.Remove(&c);  // one whose turn has not come: not called
        }
    });
    // &b moved to position 0 when &a went, so the walk by position passes it.
    EXPECT_EQ(called, (std::vector<int*>{&a}));
    EXPECT_EQ(list.Snapshot(), (std::vector<int*>{&b}));
}

}  // namespace
}  // namespace pell
