#pragma once
// CPU time of this process and of each of its threads, read from /proc/self.

#include <map>
#include <string>

namespace pell::bench {

struct ThreadTimes {
    std::string Name;   // the thread's comm
    double Seconds = 0;  // user + system time so far
};

// Every live thread of the process by its id.
std::map<int, ThreadTimes> ReadThreadTimes();
// User + system time of the whole process so far (threads that ended included).
double ReadProcessSeconds();
// The calling thread's id as /proc/self/task lists it.
int CurrentThreadId();

}  // namespace pell::bench
