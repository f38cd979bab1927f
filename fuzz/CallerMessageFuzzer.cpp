// The message block callers send, from the wire. A block that decodes is built again
// from its fields and must decode to the same fields.

#include "platform/ipc/CopyDataBlock.h"
#include "platform/text/Utf16.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

void Check(const std::optional<pell::CopyDataMessage>& message)
{
    if (!message)
        return;
    (void)pell::Utf16ToUtf8(message->Text);
    if (pell::CopyDataTextTooLong(message->Text))
        return;
    const pell::CopyDataWire again = pell::EncodeCopyDataWire(
        message->Identifier, pell::EncodeCopyDataBlock(message->Code, message->Text, message->Parameter));
    const std::optional<pell::CopyDataMessage> back = pell::DecodeCopyDataWire(again);
    if (!back || back->Identifier != message->Identifier || back->Code != message->Code ||
        back->Parameter != message->Parameter || back->Text != message->Text)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // As received (any length), and cut or padded with zeros to one message.
    Check(pell::DecodeCopyDataWire(std::span<const uint8_t>(data, size)));
    pell::CopyDataWire wire{};
    std::memcpy(wire.data(), data, std::min(size, wire.size()));
    Check(pell::DecodeCopyDataWire(wire));
    return 0;
}
