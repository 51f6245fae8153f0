#pragma once
// A fresh folder under the system's temp folder, removed when the test ends.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace unseen::test {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "unseen-test-XXXXXX").string();
        path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& relative) const { return path_ + "/" + relative; }
    void write(const std::string& relative, const std::string& text) const {
        std::filesystem::path p = file(relative);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::string read(const std::string& relative) const {
        std::ifstream in(file(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string path_;
};

// One way to damage a file, for a table of cases.
struct FileDamage {
    const char* name;
    void (*damage)(std::string& bytes);
};

// Rewrites the file at `path` with `change` applied to its bytes: for tests of damaged files.
template <typename Change>
void ChangeFile(const std::string& path, Change&& change) {
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::forward<Change>(change)(bytes);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace unseen::test
