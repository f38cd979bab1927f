#pragma once
// Where the tool's reading steps report a problem to the operator.

#include <string>

namespace pell::cardtool {

class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    // A message box with the default caption and an OK button; `text` is UTF-8.
    virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace pell::cardtool
