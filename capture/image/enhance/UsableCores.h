#pragma once
// How many threads a picture operation may split its rows over.

namespace pell {

// The cores this process may run on (its affinity mask), at least 1.
int UsableCores();

}  // namespace pell
