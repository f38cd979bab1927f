#pragma once
// The catch at a component or thread boundary: what a step throws (OpenCV, a codec,
// an exhausted memory, a listener) ends that step and never unwinds further, out of
// a thread body, through C code or across an interface that promises no exception.

#include <exception>
#include <new>
#include <string>

namespace pell {

namespace detail {
inline void TellFailure(std::string* failure, const char* what) noexcept
{
    if (!failure)
        return;
    try {
        *failure = what;
    } catch (...) {
        failure->clear();  // no memory left for the text
    }
}
}  // namespace detail

// Runs `work`; true when it returned. When it threw, false, and `failure` (when
// given) holds one line naming what was thrown.
template <class Work>
bool CatchAll(Work&& work, std::string* failure = nullptr) noexcept
{
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
        detail::TellFailure(failure, "not enough memory");
    } catch (const std::exception& e) {
        detail::TellFailure(failure, e.what());
    } catch (...) {
        detail::TellFailure(failure, "an unknown exception");
    }
    return false;
}

}  // namespace pell
