// A private folder for one fuzz process, emptied between inputs and removed at exit.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace fuzzing {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bs-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Removes everything inside, keeping the folder.
    void empty() const {
        std::error_code ignored;
        for (const auto& e : std::filesystem::directory_iterator(path_, ignored)) std::filesystem::remove_all(e.path(), ignored);
    }

private:
    std::filesystem::path path_;
};

}  // namespace fuzzing
