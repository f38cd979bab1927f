#pragma once
// Sends one message to a named local endpoint and waits for the receiver's answer:
// connect, the 2064 bytes, end of sending, a 4-byte result back. The receiver
// must run as the same user.

#include "platform/ipc/CopyDataBlock.h"

#include <optional>
#include <string_view>

namespace pell {

// The receiver's result; nothing when the message was not delivered: no such
// endpoint, nobody listening, a receiver of another user, a peer that closed
// without answering, or no answer within `timeoutMs`.
std::optional<int32_t> SendCopyData(std::string_view name, int32_t identifier, const CopyDataBlock& block,
                                    int timeoutMs = 30000);

}  // namespace pell
