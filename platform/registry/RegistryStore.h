#pragma once
// A small per-user store of keys and string values, the Linux home of what the
// programs of the suite keep under HKEY_CURRENT_USER: each key is one XML file
//   $XDG_CONFIG_HOME/PellCapdesk/registry/HKEY_CURRENT_USER/<key path>.xml
// (the key itself is HKEY_CURRENT_USER.xml), holding its values as
//   <key><value name="Path_TWAINDS">/home/ann/ds/pellcaller.ds</value></key>
// Key paths are separated by "/" or "\", runs of separators count as one, and a
// key path with a "." or ".." component names no key. Files are replaced
// atomically; reading a missing key or value gives an empty text.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pell {

class CRegistryStore {
public:
    // The store under $XDG_CONFIG_HOME (else $HOME/.config).
    CRegistryStore();
    // The store under `root` (the folder that holds HKEY_CURRENT_USER.xml).
    explicit CRegistryStore(std::filesystem::path root);

    // The file that holds a key; empty when the key path names no key.
    std::filesystem::path KeyFile(std::string_view keyPath) const;

    // The value's text; nothing when the key or the value does not exist.
    std::optional<std::string> Read(std::string_view keyPath, std::string_view valueName) const;
    // Sets the value, creating the key (and its parents' folders, mode 0700).
    bool Write(std::string_view keyPath, std::string_view valueName, std::string_view text) const;
    // Removes the value; true when it is gone afterwards.
    bool Remove(std::string_view keyPath, std::string_view valueName) const;

    const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace pell
