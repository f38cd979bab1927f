#pragma once
// The text deskew of the enhancement step: measures the slant of the page's lines
// and turns the page by it, keeping its size.

#include "platform/picture/Picture.h"

namespace pell {

class ITextDeskew {
public:
    virtual ~ITextDeskew() = default;
    // `page` is 24-bit; it is replaced by the straightened page.
    virtual void Deskew(CPicture& page) = 0;
};

}  // namespace pell
