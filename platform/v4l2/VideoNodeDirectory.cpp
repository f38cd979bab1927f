/*
 * Builds the list of video nodes from the entries of the sysfs class folder. ListNodes keeps the
 * names with a valid number, looks up the USB ids of each through its device link and sorts by
 * number.
 */
#include "platform/v4l2/VideoNodeDirectory.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace pell {

namespace fs = std::filesystem;

namespace {

// Takes the first word of the file, which drops the line end. A file that cannot be read or a word
// that is not four hex digits gives an empty string; "046D" becomes "046d".
std::string ReadHexId(const fs::path& file)
{
    std::ifstream in(file);
    std::string text;
    if (!(in >> text) || text.size() != 4 || !std::all_of(text.begin(), text.end(), ::isxdigit))
        return {};
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Number after "video", or -1 for other names.
int NodeNumber(const std::string& name)
{
    if (name.rfind("video", 0) != 0 || name.size() == 5)
        return -1;
    int n = 0;
    for (size_t i = 5; i < name.size(); ++i) {
        // The limit is tested before the next digit is added, so n stays far below the range of
        // int however long the name is.
        if (!std::isdigit(static_cast<unsigned char>(name[i])) || n > 100000)
            return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

// Walks up from the node's device folder to the USB device that holds idVendor.
void FillUsbIds(const fs::path& deviceLink, VideoNode& node)
{
    std::error_code ec;
    // Resolves the symbolic link first, so that parent_path climbs the real device tree and not
    // the class folder.
    fs::path dir = fs::canonical(deviceLink, ec);
    if (ec)
        return;
    // Looks at the starting folder and at most three above it. The nearest one with both files
    // wins, so a hub further up does not lend its ids.
    for (int depth = 0; depth < 4 && !dir.empty() && dir != dir.root_path(); ++depth) {
        if (fs::exists(dir / "idVendor", ec) && fs::exists(dir / "idProduct", ec)) {
            node.vendorId = ReadHexId(dir / "idVendor");
            node.productId = ReadHexId(dir / "idProduct");
            // The ids count as a pair: if one is unreadable, both are left empty.
            if (node.vendorId.empty() || node.productId.empty()) {
                node.vendorId.clear();
                node.productId.clear();
            }
            return;
        }
        dir = dir.parent_path();
    }
}

}  // namespace

CSysfsVideoNodeDirectory::CSysfsVideoNodeDirectory(std::string sysRoot, std::string devRoot)
    : sysRoot_(std::move(sysRoot)), devRoot_(std::move(devRoot))
{
}

std::vector<VideoNode> CSysfsVideoNodeDirectory::ListNodes() const
{
    std::vector<std::pair<int, VideoNode>> found;
    std::error_code ec;
    // With the error code passed in, a missing class folder gives an empty list instead of an
    // exception.
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(sysRoot_) / "class/video4linux", ec)) {
        const std::string name = e.path().filename().string();
        const int number = NodeNumber(name);
        if (number < 0)
            continue;
        VideoNode node;
        node.path = devRoot_ + "/" + name;
        FillUsbIds(e.path() / "device", node);
        found.emplace_back(number, std::move(node));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<VideoNode> nodes;
    for (auto& f : found)
        nodes.push_back(std::move(f.second));
    return nodes;
}

}  // namespace pell
