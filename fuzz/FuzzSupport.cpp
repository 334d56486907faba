/*
 * Gives fuzz targets a private folder and a way to replace files in it. Scratch ties the folder's
 * life to one static object, and failures to create the folder or write a file abort the process.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fuzz {

namespace {

class Scratch {
public:
    Scratch() {
        const char* shm = "/dev/shm";
        const std::filesystem::path base = std::filesystem::is_directory(shm)
                                               ? std::filesystem::path(shm)
                                               : std::filesystem::temp_directory_path();
        // mkdtemp overwrites the six X characters in place, so the pattern must be writable and
        // end with them.
        std::string pattern = (base / "torvane-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = pattern;
    }
    ~Scratch() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace

const std::string& ScratchFolder() {
    // Built on the first call and destroyed at normal exit; an abort skips the destructor and
    // leaves the folder behind.
    static const Scratch scratch;
    return scratch.Path();
}

void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    // The temporary file sits beside its target, so the rename stays within one folder.
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) {
            std::perror("write");
            std::abort();
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::perror("rename");
        std::abort();
    }
}

} // namespace fuzz
