/*
 * Reads, writes and checks files and folders, reporting failures as a false result plus an
 * optional message. A write goes through a temporary neighbour that is flushed and then renamed
 * into place; the failure paths after its creation delete it again.
 */
#include "engine/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace unseen {

namespace fs = std::filesystem;

static bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* error) {
    fs::path target(path);
    fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The same folder normally means the same file system, which rename needs to replace the
    // target in one step; mkstemp fills in the X's.
    std::string tmpl = (dir / ("." + target.filename().string() + ".tmpXXXXXX")).string();
    int fd = mkstemp(tmpl.data());
    if (fd < 0) return Fail(error, "cannot create a temporary file next to " + path + ": " + std::strerror(errno));
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Taken before close and unlink, which may overwrite errno.
            std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(tmpl.c_str());
            return Fail(error, "cannot write " + path + ": " + why);
        }
        // A write may take fewer bytes than asked: 4096 of 10000 leaves 5904 for the next round.
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(tmpl.c_str());
        return Fail(error, "cannot flush " + path + ": " + why);
    }
    ::chmod(tmpl.c_str(), 0644);
    if (::rename(tmpl.c_str(), path.c_str()) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(tmpl.c_str());
        return Fail(error, "cannot replace " + path + ": " + why);
    }
    // The rename itself reaches the disk with the folder.
    int dirfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    // Failing to open the folder is not an error: the new file is already in place.
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
    }
    return true;
}

bool ReadFileText(const std::string& path, std::string& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot open " + path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    // An empty file gives an empty string and still counts as read.
    out = buffer.str();
    return true;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool EnsureDirectory(const std::string& path, std::string* error) {
    std::error_code ec;
    // An error from this check is ignored; create_directories then reports its own.
    if (fs::is_directory(path, ec)) return true;
    fs::create_directories(path, ec);
    if (ec) return Fail(error, "cannot create folder " + path + ": " + ec.message());
    return true;
}

}  // namespace unseen
