#pragma once
// Folder of a module: the module's full file name cut before its last "/".

#include <string>

namespace pell {

class CAntGhazi {
public:
    virtual ~CAntGhazi() = default;
    // Folder of the running program, without a trailing "/".
    std::string GetModuleFolder() const;
    // Folder of the module (program or shared library) that contains `addressInModule`.
    std::string GetModuleFolder(const void* addressInModule) const;
};

}  // namespace pell
