#pragma once
// The clipboard contents that put files on the desktop's clipboard for pasting
// into a file manager: "text/uri-list" (RFC 2483) and the GNOME/Nautilus form
// "x-special/gnome-copied-files" ("copy" followed by the URIs).

#include <string>
#include <vector>

namespace pell {

// The path with every byte outside the unreserved set and "/" percent-encoded.
std::string PercentEncodedPath(const std::string& path);
// "file://" URI of an absolute path, encoded as above.
std::string FileUri(const std::string& absolutePath);
// One URI per line, each ended by CR LF.
std::string UriList(const std::vector<std::string>& paths);
// "copy", then one URI per line, lines separated by LF.
std::string GnomeCopiedFiles(const std::vector<std::string>& paths);

}  // namespace pell
