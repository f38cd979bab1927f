#pragma once
// Where device events come from: a descriptor that becomes readable when an event
// is waiting, and a call that takes it.

#include "platform/hotplug/HotplugEvent.h"

namespace pell {

class IHotplugSource {
public:
    virtual ~IHotplugSource() = default;
    // Descriptor to poll for input; −1 when the source could not be opened.
    virtual int Fd() const = 0;
    // Takes one waiting event; false when none could be read.
    virtual bool Receive(RawDeviceEvent& event) = 0;
};

}  // namespace pell
