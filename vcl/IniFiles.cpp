#include "vcl/IniFiles.h"

#include "platform/ProcessEnd.h"
#include "vcl/FileRead.h"
#include "vcl/IniDocument.h"
#include "vcl/StringList.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::string_view kMarker = "@esc:";
constexpr int kMaxValueBytes = 2047;

bool IsControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

std::string Hex2(unsigned char c) {
    static constexpr char digits[] = "0123456789ABCDEF";
    return {'%', digits[c >> 4], digits[c & 0x0F]};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A value written between one pair of matching quotes, which the reader
// takes off (so a value may keep blanks at its ends: Key="  hello  ").
bool Quoted(std::string_view value) {
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
           value.back() == value.front();
}

std::string EncodeValue(std::string_view value) {
    const bool outerBlank = !value.empty() && (value.front() == ' ' || value.back() == ' ');
    bool needed = outerBlank || Quoted(value) || value.substr(0, kMarker.size()) == kMarker;
    for (const char c : value) {
        needed = needed || IsControl(c);
    }
    if (!needed) {
        return std::string(value);
    }
    std::string out(kMarker);
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const bool edge = i == 0 || i + 1 == value.size();
        if (c == '%' || IsControl(c) || (c == ' ' && edge)) {
            out += Hex2(static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
    return out;
}

std::string DecodeValue(std::string_view stored) {
    if (stored.substr(0, kMarker.size()) != kMarker) {
        return std::string(Quoted(stored) ? stored.substr(1, stored.size() - 2) : stored);
    }
    stored.remove_prefix(kMarker.size());
    std::string out;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '%' && i + 2 < stored.size()) {
            const int high = HexDigit(stored[i + 1]);
            const int low = HexDigit(stored[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += stored[i];
    }
    return out;
}

// A name shown in an error message, with control characters made visible.
std::string Printable(const std::string& name) {
    std::string out;
    for (const char c : name) {
        out += IsControl(c) ? Hex2(static_cast<unsigned char>(c)) : std::string(1, c);
    }
    return out;
}

void CheckName(const AnsiString& name, bool isKey, const AnsiString& fileName) {
    const std::string& s = name.str();
    bool valid = !s.empty() && s.front() != ' ' && s.back() != ' ' && !(isKey && s.front() == ';');
    for (const char c : s) {
        valid = valid && !IsControl(c) && c != '=' && c != '[' && c != ']';
    }
    if (!valid) {
        throw EIniFileException(AnsiString::Fmt("Invalid %s name \"%s\" for %s",
                                                isKey ? "key" : "section", Printable(s).c_str(),
                                                fileName.c_str()));
    }
}

[[noreturn]] void Fail(const char* what, const std::string& path, int error) {
    throw EIniFileException(
        AnsiString::Fmt("Unable to %s %s: %s", what, path.c_str(), std::strerror(error)));
}

[[noreturn]] void Refuse(const std::string& path, const vcl::FileText& read) {
    throw EIniFileException(
        AnsiString("Unable to read " + vcl::DescribeRefusal(path, read, TIniFile::MaxFileBytes)));
}

// Parsed files of this process, each kept with the stamp of what it was
// parsed from. A read takes the stamp of the file as it is on disk now and
// parses again only when it differs, so a file is parsed once per change.
class ParseCache {
public:
    static ParseCache& Instance() {
        static ParseCache cache;
        return cache;
    }

    std::shared_ptr<const IniDocument> Find(const std::string& path, const vcl::FileStamp& stamp) {
        const std::lock_guard<std::mutex> guard(mutex_);
        const auto it = entries_.find(path);
        if (it == entries_.end() || !(it->second.stamp == stamp)) {
            return nullptr;
        }
        return it->second.doc;
    }

    void Keep(const std::string& path, const vcl::FileStamp& stamp,
              std::shared_ptr<const IniDocument> doc) {
        const std::lock_guard<std::mutex> guard(mutex_);
        if (entries_.size() >= kMaxEntries && entries_.find(path) == entries_.end()) {
            entries_.clear();
        }
        entries_[path] = Entry{stamp, std::move(doc)};
    }

private:
    static constexpr std::size_t kMaxEntries = 32;
    struct Entry {
        vcl::FileStamp stamp;
        std::shared_ptr<const IniDocument> doc;
    };
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

// A file whose owner may not write it is left as it is, as a read-only file
// is; a file of another user is judged by the usual access rules.
bool ReadOnly(const std::string& path, const struct stat& info) {
    if (info.st_uid == ::geteuid()) {
        return (info.st_mode & S_IWUSR) == 0;
    }
    return ::access(path.c_str(), W_OK) != 0;
}

// Removes the temporaries that writers killed before their rename left beside
// path ("<file>.tmp-<pid>-<n>"), where that process no longer runs and the
// file is this user's. Runs under the file lock, so no live writer of this
// file is between creating and renaming its temporary unless its process
// still runs.
void RemoveStaleTemporaries(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string prefix =
        (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp-";
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) {
        return;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (pid <= 0 || pid > INT_MAX || *end != '-' || pid == ::getpid()) {
            continue;
        }
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) {
            continue;
        }
        const std::string stale = folder + name;
        struct stat info {};
        if (::lstat(stale.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid()) {
            ::unlink(stale.c_str());
        }
    }
}

// Serialises writers of this process; the flock below serialises processes.
// A process that ends without waiting for its threads first lets a rewrite
// in progress reach its rename and lets no other begin, so it never leaves a
// temporary behind; a writer that cannot finish within the bound (another
// process keeps the file lock) has made no temporary yet, or leaves one that
// the next writer's scan removes. The quick end may come while the static
// objects are being destroyed, so the mutex is left to the end of the
// process.
std::timed_mutex& WriterMutex() {
    static auto* const mutex = new std::timed_mutex;
    static const bool heldAtQuickEnd = [] {
        platform::AtEndProcessNow([] { (void)mutex->try_lock_for(std::chrono::seconds(1)); });
        return true;
    }();
    (void)heldAtQuickEnd;
    return *mutex;
}

class FileLock {
public:
    FileLock(const std::string& path, mode_t mode) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
        if (fd_ < 0) {
            Fail("lock", path, errno);
        }
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int error = errno;
                ::close(fd_);
                Fail("lock", path, error);
            }
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { ::close(fd_); } // closing releases the lock

private:
    int fd_ = -1;
};

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::vector<IniDocument::Pair> PairsOf(const TStringList* values, const AnsiString& fileName) {
    if (!values) {
        throw EInvalidPointer("No list of values given");
    }
    std::vector<IniDocument::Pair> pairs;
    for (int i = 0; i < values->Count(); ++i) {
        const AnsiString name = values->Names(i);
        CheckName(name, true, fileName);
        pairs.emplace_back(name.str(), EncodeValue(values->ValueFromIndex(i).str()));
    }
    return pairs;
}

TStringList* Cleared(TStringList* list) {
    if (!list) {
        throw EInvalidPointer("No list to fill given");
    }
    list->Clear();
    return list;
}

} // namespace

TIniFile::TIniFile(const AnsiString& fileName, bool privateFile)
    : fileName_(fileName), privateFile_(privateFile) {}

std::string TIniFile::TargetPath() const {
    // Replace the file a symbolic link points to, not the link itself.
    struct stat info {};
    if (::lstat(fileName_.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(fileName_.c_str(), resolved)) {
            return resolved;
        }
    }
    return fileName_.str();
}

std::shared_ptr<const IniDocument> TIniFile::Load() const {
    const std::string& path = fileName_.str();
    vcl::FileStamp stamp;
    static const auto missing = std::make_shared<const IniDocument>();
    if (vcl::StampOf(path, stamp)) {
        if (auto doc = ParseCache::Instance().Find(path, stamp)) {
            return doc;
        }
    } else if (errno == ENOENT) {
        // Read as empty without trying to open it: a missing string file is
        // asked for every text.
        return missing;
    }
    vcl::FileText read = vcl::ReadRegularFile(path, MaxFileBytes);
    if (read.result == vcl::FileReadResult::Missing) {
        return missing;
    }
    if (read.result != vcl::FileReadResult::Ok) {
        Refuse(path, read);
    }
    auto doc = std::make_shared<const IniDocument>(IniDocument::Parse(read.text));
    ParseCache::Instance().Keep(path, read.stamp, doc);
    return doc;
}

template <typename Edit> void TIniFile::Modify(Edit edit) {
    const std::lock_guard<std::timed_mutex> guard(WriterMutex());
    const std::string path = TargetPath();
    // Nothing is created beside a file that cannot be a settings file (a
    // link to a device would put the lock file into the device's folder).
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        vcl::FileText refused;
        refused.result = vcl::FileReadResult::NotRegular;
        Refuse(path, refused);
    }
    const FileLock lock(path + ".lock", privateFile_ ? 0600 : 0666);
    IniDocument doc = *Load();
    const std::string before = doc.Serialize();
    edit(doc);
    std::string after = doc.Serialize();
    if (after != before) {
        Replace(after);
    }
}

void TIniFile::Replace(const std::string& text) {
    static std::atomic<unsigned> serial{0};
    const std::string path = TargetPath();
    struct stat old {};
    const bool existed = ::stat(path.c_str(), &old) == 0;
    if (existed && ReadOnly(path, old)) {
        throw EIniFileException(
            AnsiString("Unable to write to " + path + ": the file is read-only"));
    }
    RemoveStaleTemporaries(path);
    std::string temp;
    int fd = -1;
    while (fd < 0) {
        temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    privateFile_ ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) {
            Fail("write to", path, errno);
        }
    }
    int error = 0;
    if (privateFile_) {
        error = ::fchmod(fd, 0600) == 0 ? 0 : errno;
    } else if (existed) {
        error = ::fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
    }
    if (error == 0 && (!WriteAll(fd, text) || ::fsync(fd) != 0)) {
        error = errno != 0 ? errno : EIO;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        Fail("write to", path, error);
    }
    try {
        BeforeReplace(temp);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        Fail("write to", path, error);
    }
}

AnsiString TIniFile::ReadProblem() const {
    try {
        Load();
        return AnsiString();
    } catch (const EIniFileException& failure) {
        return AnsiString(failure.what());
    }
}

AnsiString TIniFile::ReadString(const AnsiString& section, const AnsiString& ident,
                                const AnsiString& fallback) const {
    CheckName(section, false, fileName_);
    CheckName(ident, true, fileName_);
    const auto stored = Load()->Find(section.str(), ident.str());
    if (!stored) {
        return fallback;
    }
    return AnsiString(DecodeValue(*stored)).LeftBytes(kMaxValueBytes);
}

void TIniFile::WriteString(const AnsiString& section, const AnsiString& ident,
                           const AnsiString& value) {
    CheckName(section, false, fileName_);
    CheckName(ident, true, fileName_);
    const std::string stored = EncodeValue(value.str());
    Modify([&](IniDocument& doc) { doc.Set(section.str(), ident.str(), stored); });
}

int TIniFile::ReadInteger(const AnsiString& section, const AnsiString& ident, int fallback) const {
    return ReadString(section, ident, AnsiString()).ToIntDef(fallback);
}

void TIniFile::WriteInteger(const AnsiString& section, const AnsiString& ident, int value) {
    WriteString(section, ident, IntToStr(value));
}

bool TIniFile::ReadBool(const AnsiString& section, const AnsiString& ident, bool fallback) const {
    return ReadInteger(section, ident, fallback ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const AnsiString& section, const AnsiString& ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

bool TIniFile::ValueExists(const AnsiString& section, const AnsiString& ident) const {
    CheckName(section, false, fileName_);
    CheckName(ident, true, fileName_);
    return Load()->Find(section.str(), ident.str()).has_value();
}

bool TIniFile::SectionExists(const AnsiString& section) const {
    CheckName(section, false, fileName_);
    return !Load()->SectionValues(section.str()).empty();
}

void TIniFile::ReadSection(const AnsiString& section, TStringList* keys) const {
    CheckName(section, false, fileName_);
    Cleared(keys);
    for (const auto& [name, value] : Load()->SectionValues(section.str())) {
        keys->Add(AnsiString(name));
    }
}

void TIniFile::ReadSections(TStringList* sections) const {
    Cleared(sections);
    for (const std::string& name : Load()->Sections()) {
        sections->Add(AnsiString(name));
    }
}

void TIniFile::ReadSectionValues(const AnsiString& section, TStringList* values) const {
    CheckName(section, false, fileName_);
    Cleared(values);
    for (const auto& [name, value] : Load()->SectionValues(section.str())) {
        values->Add(AnsiString(name) + "=" + AnsiString(DecodeValue(value)));
    }
}

void TIniFile::DeleteKey(const AnsiString& section, const AnsiString& ident) {
    CheckName(section, false, fileName_);
    CheckName(ident, true, fileName_);
    Modify([&](IniDocument& doc) { doc.DeleteKey(section.str(), ident.str()); });
}

void TIniFile::EraseSection(const AnsiString& section) {
    CheckName(section, false, fileName_);
    Modify([&](IniDocument& doc) { doc.EraseSection(section.str()); });
}

void TIniFile::WriteSection(const AnsiString& section, const TStringList* values) {
    CheckName(section, false, fileName_);
    const auto pairs = PairsOf(values, fileName_);
    Modify([&](IniDocument& doc) { doc.ReplaceSection(section.str(), pairs); });
}

void TIniFile::UpdateSection(const AnsiString& section, const TStringList* values) {
    CheckName(section, false, fileName_);
    const auto pairs = PairsOf(values, fileName_);
    Modify([&](IniDocument& doc) { doc.SetAll(section.str(), pairs); });
}
