#pragma once
// The removal of the JPEG a one-page PDF was made from, once the PDF is written and
// whatever needed the JPEG (the ID card tool) is done with it.

#include <string>

namespace pell {

// Removes `path`; true when nothing is left there (also when it was never made).
// A JPEG that stays is logged with the reason.
bool RemovePageJpeg(const std::string& path);

}  // namespace pell
