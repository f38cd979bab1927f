#pragma once
// Reading one card side from the picture named on the command line: checks the
// input path, loads and initialises the card SDK, lets it recognise the picture,
// decodes its record and keeps a JPEG copy of the portrait beside the picture.

#include "cardtool/core/CardData.h"
#include "cardtool/core/CardSdk.h"
#include "cardtool/core/MessageSink.h"

#include <functional>
#include <memory>
#include <string_view>

namespace pell::cardtool {

// Operator messages of the reading steps ("%s" is replaced by the path).
inline constexpr std::string_view kBadFolderMessage = "文件%s路径不正确";
inline constexpr std::string_view kFromDeviceMessage = "from device";
inline constexpr std::string_view kBadFileMessage = "文件%s不正确";
// Shown by the dialog whenever reading fails.
inline constexpr std::string_view kReadFailedMessage = "获取信息失败";

// The name of the portrait file written by the SDK in the output folder.
inline constexpr std::string_view kPortraitFileName = "headPic.bmp";

class CCardReader {
public:
    using SdkLoader = std::function<std::unique_ptr<ICardSdk>()>;

    CCardReader(SdkLoader loadSdk, IMessageSink& messages);

    // 1 when a side was read into `card`, else 0 (after the message of the step that
    // failed, if it has one). `commandLine` is the picture's path as given.
    int Read(std::string_view commandLine, CardData& card);

private:
    SdkLoader loadSdk_;
    IMessageSink& messages_;
    std::unique_ptr<ICardSdk> sdk_;  // kept loaded as long as the reader lives
};

// "%s" in `pattern` replaced by `value`.
std::string FormatMessage(std::string_view pattern, std::string_view value);

}  // namespace pell::cardtool
