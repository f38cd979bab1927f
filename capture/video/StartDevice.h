#pragma once
// The camera the program opens at start: the one with the largest picture area.

namespace pell {

class IVideo;

// Opens every camera of the engine's list in turn and keeps the one with the
// strictly largest maximum area (the first on ties), then opens it again.
// Its index, or -1 when no camera could be opened.
int OpenLargestDevice(IVideo& video);

}  // namespace pell
