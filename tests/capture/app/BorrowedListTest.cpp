#include "capture/app/BorrowedList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace pell;

namespace {

struct Item {
    int id = 0;
};

// Waits until the flag is set or the time is over; true when it was set.
bool WaitFor(const std::atomic<bool>& flag, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!flag && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    return flag;
}

}  // namespace

// A sink or listener is destroyed right after it was removed, while the streaming
// thread may be inside a call into it: removing must wait for that call.
TEST(BorrowedList, DroppingWaitsForACallInFlightOnAnotherThread)
{
    struct Case {
        const char* name;
        std::function<void(CBorrowedList<Item>&, Item*)> drop;
    };
    const Case cases[] = {
        {"Remove", [](CBorrowedList<Item>& list, Item* item) { EXPECT_EQ(list.Remove(item), 1); }},
        {"Clear", [](CBorrowedList<Item>& list, Item*) { list.Clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBorrowedList<Item> list;
        Item item{1};
        list.Add(&item);
        std::atomic<bool> inCall{false}, dropped{false}, droppedDuringCall{false};
        std::thread walker([&] {
            list.ForEach([&](Item*) {
                inCall = true;
                // A drop that does not wait returns at once; give it ample time.
                droppedDuringCall = WaitFor(dropped, std::chrono::milliseconds(300));
            });
        });
        ASSERT_TRUE(WaitFor(inCall, std::chrono::seconds(60)));
        c.drop(list, &item);
        dropped = true;
        walker.join();
        EXPECT_FALSE(droppedDuringCall);
        EXPECT_EQ(list.At(0), nullptr);
    }
}

TEST(BorrowedList, ACallMayChangeTheListItIsCalledFrom)
{
    CBorrowedList<Item> list;
    Item a{1}, b{2}, c{3}, late{4};
    for (Item* i : {&a, &b, &c})
        list.Add(i);
    std::vector<int> seen;
    list.ForEach([&](Item* i) {
        seen.push_back(i->id);
        if (i == &a) {
            EXPECT_EQ(list.Remove(&a), 1);  // its own object: no wait for itself
            list.Add(&late);
        }
        if (i == &b)
            EXPECT_EQ(list.Remove(&c), 1);
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 4}));
}

TEST(BorrowedList, AThrowingCallEndsItsMarkSoRemovalDoesNotHang)
{
    CBorrowedList<Item> list;
    Item item{1};
    list.Add(&item);
    std::thread walker([&] {
        try {
            list.ForEach([](Item*) { throw std::runtime_error("sink failed"); });
        } catch (const std::runtime_error&) {
        }
    });
    walker.join();
    EXPECT_EQ(list.Remove(&item), 1);
}
