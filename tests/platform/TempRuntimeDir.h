// Points XDG_RUNTIME_DIR (and so every lock and socket) at a fresh folder for
// one test; child processes inherit it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

class TempRuntimeDir {
public:
    TempRuntimeDir() {
        char pattern[] = "/tmp/tvplat-XXXXXX";
        path_ = ::mkdtemp(pattern);
        ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
    }
    ~TempRuntimeDir() {
        ::unsetenv("XDG_RUNTIME_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempRuntimeDir(const TempRuntimeDir&) = delete;
    TempRuntimeDir& operator=(const TempRuntimeDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string Folder() const { return path_ + "/torvane"; }

private:
    std::string path_;
};
