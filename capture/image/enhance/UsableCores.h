#pragma once
// How many threads a picture operation may split its rows over, and the run of
// such bands.

#include <functional>

namespace pell {

// The cores this process may run on (its affinity mask), at least 1.
int UsableCores();

// Runs work(i) for every band i of [0, bands): band 0 on the calling thread, the
// others on threads of their own, and returns when every band has ended. What a
// band throws never ends its thread: the first exception caught is thrown again on
// the calling thread once every band has ended.
void RunBands(int bands, const std::function<void(int band)>& work);

}  // namespace pell
