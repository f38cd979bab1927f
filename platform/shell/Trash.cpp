#include "platform/shell/Trash.h"

#include "platform/shell/ClipboardFiles.h"
#include "platform/fs/WriteAll.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pell {

namespace {

std::string Reason(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

// Creates every missing folder of an absolute path with mode 0700, as the
// base-directory rules ask for folders made on the user's behalf.
bool MakeFolders(const std::string& path, std::string& error)
{
    // The search starts at 1 to skip the root slash. For "/a/b" the rounds make "/a" and then,
    // with no slash left, the whole path.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = Reason("cannot create " + part, errno);
            return false;
        }
        if (slash == std::string::npos)
            break;
    }
    // EEXIST is also what mkdir reports for a plain file of that name, so the end result is
    // checked. stat follows links, so a link to a folder will do.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = path + " is not a folder";
        return false;
    }
    return true;
}

// lstat does not follow links, so a symbolic link fails here even when it leads to a folder of
// ours.
bool IsOwnFolder(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

bool IsAbsolute(const char* path) { return path && path[0] == '/'; }

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home))
        return home;
    // The entry's strings live in the local buffer; returning a std::string copies the folder name
    // out before the buffer goes.
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
        IsAbsolute(found->pw_dir))
        return found->pw_dir;
    return {};
}

// The absolute path of the file with its folder resolved (the last component is
// kept as it is, so a symbolic link is trashed, not its target).
bool ResolveFile(const std::string& path, std::string& folder, std::string& name, std::string& error)
{
    // "shots/a.png" splits into "shots" and "a.png", "a.png" alone gets the parent ".", and
    // "/a.png" gets "/". A path that ends in a slash leaves an empty name and is refused.
    const size_t slash = path.find_last_of('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    if (name.empty() || name == "." || name == "..") {
        error = "not a file: " + path;
        return false;
    }
    char resolved[PATH_MAX];
    if (!::realpath(parent.c_str(), resolved)) {
        error = Reason(path, errno);
        return false;
    }
    folder = resolved;
    // The root is kept as an empty text so that appending "/" and the name gives "/a.png", not
    // "//a.png".
    if (folder == "/")
        folder.clear();
    return true;
}

// The top folder of the file system that holds `folder`: the highest ancestor on
// the same device.
std::string MountTop(std::string folder, dev_t device)
{
    // With a disk mounted at /media/usb, "/media/usb/photos" climbs to "/media/usb" and stops,
    // because /media is on another device. An empty text stands for the root and ends the loop.
    while (!folder.empty()) {
        const std::string up = folder.substr(0, folder.find_last_of('/'));
        struct stat st {};
        if (::stat(up.empty() ? "/" : up.c_str(), &st) != 0 || st.st_dev != device)
            break;
        folder = up;
    }
    return folder.empty() ? "/" : folder;
}

// The trash at a file system's top folder: an administrator's sticky ".Trash"
// (never a symbolic link) with our own folder in it, else our ".Trash-<uid>".
bool TopFolderTrash(const std::string& top, std::string& trash, std::string& error)
{
    const std::string base = top == "/" ? "" : top;
    const std::string uid = std::to_string(::getuid());
    struct stat st {};
    const std::string shared = base + "/.Trash";
    // When any of these tests fails, control falls through to the per-user folder below, without
    // an error.
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const std::string mine = shared + "/" + uid;
        // EEXIST alone does not tell whose folder it is, hence the owner check even on a folder
        // that was already there.
        if ((::mkdir(mine.c_str(), 0700) == 0 || errno == EEXIST) && IsOwnFolder(mine)) {
            trash = mine;
            return true;
        }
    }
    const std::string own = base + "/.Trash-" + uid;
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) {
        error = Reason("no trash can take the file: cannot create " + own, errno);
        return false;
    }
    if (!IsOwnFolder(own)) {
        error = "no trash can take the file: " + own + " is not a folder of ours";
        return false;
    }
    trash = own;
    return true;
}

std::string DeletionDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// "name", then "stem.2.ext", "stem.3.ext", … for names already in the trash.
std::string CandidateName(const std::string& name, int attempt)
{
    if (attempt == 1)
        return name;
    const size_t dot = name.find_last_of('.');
    // A leading dot does not start an extension: on attempt 2 "shot.png" becomes "shot.2.png", but
    // ".profile" becomes ".profile.2".
    const bool hasExtension = dot != std::string::npos && dot != 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : "";
    return stem + "." + std::to_string(attempt) + extension;
}

}  // namespace

std::string HomeTrashFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (IsAbsolute(dataHome))
        return std::string(dataHome) + "/Trash";
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/share/Trash";
}

TrashOutcome MoveToTrash(const std::string& path)
{
    TrashOutcome out;
    std::string folder, name;
    if (!ResolveFile(path, folder, name, out.error))
        return out;
    const std::string full = folder + "/" + name;
    struct stat file {};
    if (::lstat(full.c_str(), &file) != 0) {
        out.error = Reason(path, errno);
        return out;
    }

    // The home trash when it lies on the file's file system; a rename cannot
    // cross file systems and a copy is not what deleting means.
    std::string trash, infoPath = full, homeError;
    const std::string home = HomeTrashFolder();
    struct stat homeStat {};
    if (!home.empty() && MakeFolders(home + "/files", homeError) && MakeFolders(home + "/info", homeError) &&
        ::stat(home.c_str(), &homeStat) == 0 && homeStat.st_dev == file.st_dev) {
        trash = home;
    } else {
        const std::string top = MountTop(folder, file.st_dev);
        if (!TopFolderTrash(top, trash, out.error)) {
            if (!homeError.empty())
                out.error = homeError + "; " + out.error;
            return out;
        }
        std::string inner;
        if (!MakeFolders(trash + "/files", inner) || !MakeFolders(trash + "/info", inner)) {
            out.error = "no trash can take the file: " + inner;
            return out;
        }
        // Paths in a top-folder trash are relative to that top folder.
        infoPath = top == "/" ? full.substr(1) : full.substr(top.size() + 1);
    }

    const std::string info = "[Trash Info]\nPath=" + PercentEncodedPath(infoPath) +
                             "\nDeletionDate=" + DeletionDate() + "\n";
    for (int attempt = 1; attempt < 100000; ++attempt) {
        const std::string candidate = CandidateName(name, attempt);
        const std::string infoFile = trash + "/info/" + candidate + ".trashinfo";
        const std::string target = trash + "/files/" + candidate;
        const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            out.error = Reason("cannot write " + infoFile, errno);
            return out;
        }
        struct stat taken {};
        const bool free = ::lstat(target.c_str(), &taken) != 0;
        const bool written = free && WriteAll(fd, info) == 0;
        ::close(fd);
        if (!free) {
            ::unlink(infoFile.c_str());
            continue;
        }
        if (!written) {
            out.error = Reason("cannot write " + infoFile, errno);
            ::unlink(infoFile.c_str());
            return out;
        }
        if (::rename(full.c_str(), target.c_str()) != 0) {
            out.error = Reason("cannot move " + path + " to the trash", errno);
            ::unlink(infoFile.c_str());
            return out;
        }
        out.moved = true;
        out.trashedPath = target;
        return out;
    }
    out.error = "the trash holds too many files named " + name;
    return out;
}

}  // namespace pell
