/*
 * Reads and writes the environment mark that counts the launchers above a program, and decides
 * from it whether a launcher may start anything. ReadLaunchMark wraps ParseLaunchMark for a raw
 * environment value; NestedLaunch and LaunchMarkEntry both go through it, one to judge the
 * launcher's own mark, the other to write the next one.
 */
#include "service/LaunchMark.h"

#include <charconv>
#include <sys/stat.h>

namespace {

// Two launchers above a program are always a chain of launchers: the first
// starts the utility, and a launcher the user starts among the utility's
// descendants is the second.
constexpr unsigned kMostLaunchersAbove = 1;

struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

std::optional<FileId> IdOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// Reads a decimal number up to the next ':' and moves past it.
template <typename Number> bool TakeField(const char*& at, const char* end, Number& number) {
    const auto [stop, error] = std::from_chars(at, end, number);
    // from_chars reports an overflow as an error, and a number that ends the text fails too,
    // because the colon is required.
    if (error != std::errc() || stop == at || stop == end || *stop != ':')
        return false;
    at = stop + 1;
    return true;
}

} // namespace

bool SameFile(const std::string& a, const std::string& b) {
    const auto first = IdOf(a);
    const auto second = IdOf(b);
    return first && second && first->device == second->device && first->inode == second->inode;
}

std::optional<LaunchMark> ParseLaunchMark(const std::string& value) {
    LaunchMark mark;
    const char* at = value.data();
    const char* end = at + value.size();
    // Only the first three colons separate fields, so the path may hold colons itself:
    // "1:5:9:/a:b" gives 1, 5, 9 and "/a:b".
    if (!TakeField(at, end, mark.launchers) || !TakeField(at, end, mark.device) ||
        !TakeField(at, end, mark.inode) || mark.launchers == 0 || at == end)
        return std::nullopt;
    mark.launcher.assign(at, end);
    return mark;
}

OwnLaunchMark ReadLaunchMark(const char* value) {
    OwnLaunchMark own;
    if (value == nullptr || *value == '\0')
        return own;
    own.mark = ParseLaunchMark(value);
    own.malformed = !own.mark;
    return own;
}

std::string LaunchMarkEntry(const std::string& path, const std::string& launcher,
                            const char* ownMark) {
    const OwnLaunchMark own = ReadLaunchMark(ownMark);
    // A missing or malformed mark starts the count at 1; a launcher that found 1 writes 2.
    const unsigned above = own.mark ? own.mark->launchers + 1 : 1;
    const FileId id = IdOf(path).value_or(FileId{});
    return std::string(kLaunchMarkName) + "=" + std::to_string(above) + ":" +
           std::to_string(id.device) + ":" + std::to_string(id.inode) + ":" + launcher;
}

std::optional<std::string> NestedLaunch(const char* ownMark, const std::string& self) {
    const auto mark = ReadLaunchMark(ownMark).mark;
    if (!mark)
        return std::nullopt;
    const auto id = IdOf(self);
    // A count of 2 refuses whatever the file is; a count of 1 refuses only the file the mark
    // names. When self cannot be examined, the count alone decides.
    if (mark->launchers > kMostLaunchersAbove ||
        (id && id->device == mark->device && id->inode == mark->inode))
        return "this launcher was started by the launcher \"" + mark->launcher +
               "\", and a launcher started by a launcher starts nothing";
    return std::nullopt;
}
