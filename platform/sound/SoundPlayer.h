#pragma once
// Plays short sound files (the shutter sound) without waiting for them, through
// the desktop's event sound service. A machine without sound plays nothing and
// reports no error.

#include <memory>
#include <string>

namespace pell {

class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    // Starts playing and returns at once; a missing file or sound device is ignored.
    virtual void PlayFileAsync(const std::string& path) = 0;
};

class CCanberraSoundPlayer final : public ISoundPlayer {
public:
    CCanberraSoundPlayer();
    ~CCanberraSoundPlayer() override;
    CCanberraSoundPlayer(const CCanberraSoundPlayer&) = delete;
    CCanberraSoundPlayer& operator=(const CCanberraSoundPlayer&) = delete;

    void PlayFileAsync(const std::string& path) override;

private:
    struct Context;
    std::unique_ptr<Context> context_;  // the library is opened and the service reached at the first sound
};

}  // namespace pell
