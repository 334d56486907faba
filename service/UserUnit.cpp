/*
 * Turns a service name, a display name and a program path into a systemd user unit and has
 * systemctl act on it. UserUnitText checks and escapes the texts before Install touches the disk,
 * WriteUnitFile puts the file in place, and Systemctl runs one child process per call and waits
 * for it. The order matters: installing reloads the manager between writing and enabling, while
 * removal disables first, then deletes and reloads. Failed steps are reported as EServiceError.
 */
#include "service/UserUnit.h"

#include "platform/TerminationSignals.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

#include <filesystem>

namespace {

constexpr const char* GraphicalSession = "graphical-session.target";

AnsiString SystemText(int error) {
    return AnsiString(std::generic_category().message(error));
}

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be -61, fall below 0x20
// and be refused. Tab counts as a control character too.
bool IsControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

// A value on a unit line: specifiers ('%') stay literal, and nothing can end
// the line.
std::string UnitValue(const AnsiString& value, const char* what) {
    std::string out;
    for (const char c : value.str()) {
        if (IsControl(c))
            throw EServiceError(AnsiString::Fmt("the %s holds a control character", what));
        // systemd reads a doubled percent sign as one literal one, so "50% off" goes out as "50%%
        // off".
        if (c == '%')
            out += '%';
        out += c;
    }
    return out;
}

// The start command: one quoted word, so blanks, quotes and backslashes in
// the path stay part of it. A '$' is refused: whether the manager expands it
// in the program's path differs between versions.
std::string QuotedProgram(const AnsiString& path) {
    // AnsiString counts from 1, so path[1] is the first character; the test for an empty path has
    // to come before it.
    if (path.IsEmpty() || path[1] != '/')
        throw EServiceError("the program path \"" + path + "\" is not absolute");
    if (path.Pos("$") > 0)
        throw EServiceError("the program path \"" + path + "\" holds a '$'");
    const std::string value = UnitValue(path, "program path");
    std::string out = "\"";
    for (const char c : value) {
        // Percent signs are already doubled here, so the path /opt/a"b 5% ends up as "/opt/a\"b
        // 5%%" including the outer quotes.
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// An unset, empty or relative HOME falls through to the password database; an empty result tells
// the caller that neither gave an absolute path.
AnsiString HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
        return AnsiString(home);
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it knows no limit, hence the fallback size. The strings of entry point
    // into this buffer, so it must outlive their use.
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return AnsiString(found->pw_dir);
    return AnsiString();
}

} // namespace

AnsiString UserUnitText(const AnsiString& displayName, const AnsiString& programPath) {
    const std::string command = QuotedProgram(programPath);
    std::string text;
    text += "# Written by the launcher's /INSTALL switch; its /UNINSTALL switch removes it.\n";
    text += "[Unit]\n";
    text += "Description=" + UnitValue(displayName, "display name") + "\n";
    // The program it starts needs the user's desktop session.
    text += std::string("After=") + GraphicalSession + "\n";
    // After= only sets the order of starting; PartOf= is what passes a stop or restart of the
    // target on to this unit.
    text += std::string("PartOf=") + GraphicalSession + "\n";
    text += "\n[Service]\n";
    // With exec, a start succeeds only once the program has been executed, so a missing binary
    // shows up as a failed start.
    text += "Type=exec\n";
    text += "ExecStart=" + command + "\n";
    // Stopping the launcher must not end the program it started.
    text += "KillMode=process\n";
    text += "\n[Install]\n";
    text += std::string("WantedBy=") + GraphicalSession + "\n";
    return AnsiString(std::move(text));
}

CUserServiceManager::CUserServiceManager(AnsiString unitFolder, AnsiString systemctl)
    : unitFolder_(std::move(unitFolder)), systemctl_(std::move(systemctl)) {}

CUserServiceManager CUserServiceManager::FromEnvironment() {
    AnsiString folder;
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/')
        folder = AnsiString(config) + "/systemd/user";
    else if (const AnsiString home = HomeFolder(); !home.IsEmpty())
        folder = home + "/.config/systemd/user";
    else
        throw EServiceError("the user's configuration folder is unknown (HOME is not set)");
    const char* systemctl = std::getenv("PELVAR_SYSTEMCTL");
    return CUserServiceManager(folder, systemctl != nullptr && *systemctl != '\0' ? systemctl
                                                                                  : "systemctl");
}

AnsiString CUserServiceManager::UnitPath(const AnsiString& serviceName) const {
    return unitFolder_ + "/" + serviceName + ".service";
}

void CUserServiceManager::Install(const AnsiString& serviceName, const AnsiString& displayName,
                                  const AnsiString& programPath, bool quiet) const {
    const AnsiString text = UserUnitText(displayName, programPath);
    std::error_code error;
    // An existing folder makes this return false without an error, so error is tested and not the
    // result.
    std::filesystem::create_directories(unitFolder_.str(), error);
    if (error)
        throw EServiceError("cannot create the unit folder \"" + unitFolder_ +
                            "\": " + AnsiString(error.message()));
    const AnsiString path = UnitPath(serviceName);
    WriteUnitFile(path, text);
    try {
        Systemctl({"daemon-reload"}, quiet);
        Systemctl({"enable", (serviceName + ".service").str()}, quiet);
    } catch (const EServiceError&) {
        // A unit the manager could not take is not left behind half installed.
        unlink(path.c_str());
        throw;
    }
}

void CUserServiceManager::Uninstall(const AnsiString& serviceName, bool quiet) const {
    const AnsiString path = UnitPath(serviceName);
    // lstat does not follow links, so a unit that is a dangling symlink still counts as installed.
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        throw EServiceError(serviceName + " is not installed (no unit \"" + path + "\")");
    // Runs while the unit file still exists, since systemctl reads its [Install] section. If this
    // throws, the file stays and the uninstall can be repeated.
    Systemctl({"disable", "--now", (serviceName + ".service").str()}, quiet);
    if (unlink(path.c_str()) != 0)
        throw EServiceError("cannot remove \"" + path + "\": " + SystemText(errno));
    Systemctl({"daemon-reload"}, quiet);
}

void CUserServiceManager::WriteUnitFile(const AnsiString& path, const AnsiString& text) const {
    // Written beside the unit and renamed over it, so the manager never reads
    // half a unit.
    std::string temp = path.str() + ".XXXXXX";
    // mkostemp replaces the six X's inside temp, which from then on names the real file. Sharing
    // the unit's folder keeps the later rename on one filesystem.
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        throw EServiceError("cannot write \"" + path + "\": " + SystemText(errno));
    const std::string& data = text.str();
    std::size_t done = 0;
    int error = 0;
    // A short write advances done and loops for the rest; an interrupted one leaves done alone and
    // tries again.
    while (done < data.size() && error == 0) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n > 0)
            done += static_cast<std::size_t>(n);
    }
    // mkostemp creates the file readable and writable by its owner only; fchmod widens that
    // regardless of the umask.
    if (error == 0 && fchmod(fd, 0644) != 0)
        error = errno;
    // The descriptor is closed even after a failed write, but the first error is the one kept for
    // the message.
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(temp.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(temp.c_str());
        throw EServiceError("cannot write \"" + path + "\": " + SystemText(error));
    }
}

void CUserServiceManager::Systemctl(const std::vector<std::string>& args, bool quiet) const {
    std::vector<std::string> words{systemctl_.str(), "--user"};
    if (quiet)
        words.emplace_back("--quiet");
    words.insert(words.end(), args.begin(), args.end());
    // These pointers lead into the strings of words, so words must not change between here and the
    // spawn.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    AnsiString call = "systemctl";
    for (std::size_t i = 1; i < words.size(); ++i)
        call += " " + AnsiString(words[i]);

    pid_t child = 0;
    // A bare "systemctl" is searched for in PATH; a name with a slash anywhere, such as
    // "/usr/bin/systemctl", is taken as a path.
    const bool lookUp = systemctl_.Pos("/") == 0;
    const int error = platform::SpawnWithDefaultPipeSignal(&child, argv[0], argv.data(), lookUp);
    if (error != 0)
        throw EServiceError("cannot run \"" + systemctl_ + "\": " + SystemText(error));
    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0)
        throw EServiceError(call + ": " + SystemText(errno));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return;
    if (WIFEXITED(status))
        throw EServiceError(call + " failed with exit status " + IntToStr(WEXITSTATUS(status)));
    // waitpid without WUNTRACED returns only for ended children, so one that did not exit was
    // killed by a signal.
    throw EServiceError(call + " ended by signal " + IntToStr(WTERMSIG(status)));
}
