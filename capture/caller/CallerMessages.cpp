/*
 * Sends a code with its text, converted to UTF-16, to a named endpoint and reduces the answer to 1
 * or 0.
 */
#include "capture/caller/CallerMessages.h"

#include "platform/ipc/CopyDataSender.h"
#include "platform/text/Utf16.h"

namespace pell {

int CLocalCallerChannel::Send(const std::string& target, int code, const std::string& text)
{
    const auto result = SendCopyData(target, kCopyDataIdentifier, EncodeCopyDataBlock(code, Utf8ToUtf16(text)));
    return result && *result >= 0 ? 1 : 0;
}

}  // namespace pell
