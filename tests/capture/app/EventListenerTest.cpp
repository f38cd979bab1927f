/*
 * Checks that CEventSource calls its listeners in the order they were added, refuses null and
 * repeated ones, and stops calling one that was removed.
 */
#include "capture/app/EventListener.h"

#include <gtest/gtest.h>
#include <vector>

namespace pell {
namespace {

struct Recorder : IEventListener {
    Recorder(std::vector<std::pair<int, int>>& log, int id, int answer) : log_(log), id_(id), answer_(answer) {}
    int OnEvent(int eventId, void*, void*) override
    {
        log_.emplace_back(id_, eventId);
        return answer_;
    }
    // Held by reference so that several recorders write into one log, which makes the order
    // between them visible. The log must outlive them.
    std::vector<std::pair<int, int>>& log_;
    int id_;
    int answer_;
};

TEST(EventSource, DeliversInRegistrationOrderAndRefusesDuplicates)
{
    std::vector<std::pair<int, int>> log;
    Recorder a(log, 1, 5), b(log, 2, 7);
    CEventSource source;
    EXPECT_EQ(source.AddListener(&a), 1);
    EXPECT_EQ(source.AddListener(&b), 1);
    EXPECT_EQ(source.AddListener(&a), 0);
    EXPECT_EQ(source.AddListener(nullptr), 0);
    // Listener a answers 5 and b, called last, answers 7; Fire hands back the 7.
    EXPECT_EQ(source.Fire(20001), 7);
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{1, 20001}, {2, 20001}}));
    EXPECT_EQ(source.RemoveListener(&a), 1);
    EXPECT_EQ(source.RemoveListener(&a), 0);
    log.clear();
    source.Fire(20005);
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{2, 20005}}));
}

}  // namespace
}  // namespace pell
