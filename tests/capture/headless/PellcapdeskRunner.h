#pragma once
// The built pellcapdesk run as a subprocess on the demo camera, with folders for its
// inputs and outputs and generated pictures to feed it.

#include "platform/picture/Picture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace pell {

struct Outcome {
    int status = -1;
    std::vector<std::string> out;  // stdout lines
    std::vector<std::string> err;  // stderr lines
};

inline std::vector<std::string> Lines(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

inline std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class PellcapdeskRunner : public ::testing::Test {
protected:
    // Runs the program; with `terminateAfter` > 0 it is sent SIGTERM after that many
    // seconds. `shellSetup` runs in the same shell first (limits for the program).
    Outcome Run(const std::vector<std::string>& args, int terminateAfter = 0, const std::string& shellSetup = {})
    {
        std::string command = "PELLCAPDESK_DEMO_CAMERA=1 XDG_CONFIG_HOME=" + Quote(io.File("config")) + " " +
                              Quote(std::string(PELL_INSTALL_DIR) + "/pellcapdesk");
        for (const std::string& a : args)
            command += " " + Quote(a);
        command += " >" + Quote(io.File("out")) + " 2>" + Quote(io.File("err")) + " </dev/null";
        if (terminateAfter > 0)
            command = command + " & p=$!; sleep " + std::to_string(terminateAfter) + "; kill -TERM $p; wait $p";
        if (!shellSetup.empty())
            command = "(" + shellSetup + "; " + command + ")";
        const int raw = std::system(command.c_str());
        Outcome o;
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = Lines(io / "out");
        o.err = Lines(io / "err");
        return o;
    }

    // A generated page: grey background with dark bars, saved in the format its
    // extension names.
    std::string Picture(const std::string& name, int width = 320, int height = 240)
    {
        CPicture p(width, height, 24);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                p.SetPixelColor(x, y, (x / 16) % 2 ? Bgr{40, 40, 40} : Bgr{220, 220, 220});
        const std::string path = in.File(name);
        EXPECT_TRUE(p.Save(path, PictureFormatFromExtension(std::filesystem::path(name).extension().string().substr(1))));
        return path;
    }

    static std::vector<std::string> Entries(const TempFolder& folder)
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string Extension(const std::string& path) { return std::filesystem::path(path).extension().string(); }

    TempFolder io{"pell-headless-io"};
    TempFolder in{"pell-headless-in"};
    TempFolder out{"pell-headless-out"};
};

}  // namespace pell
