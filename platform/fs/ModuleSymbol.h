#pragma once
// Entry points of a shared object opened at run time.

#include <dlfcn.h>

namespace pell {

// Sets `to` to the entry point `name` of the opened `module`; false (and `to` null)
// when the module lacks it.
template <typename Function>
bool BindSymbol(void* module, const char* name, Function& to)
{
    to = reinterpret_cast<Function>(dlsym(module, name));
    return to != nullptr;
}

}  // namespace pell
