/*
 * Starts a program through posix_spawn behind the shell's familiar call. Both public functions end
 * in Launch, which checks the verb, file and folder, builds the argument and environment arrays,
 * and spawns with the attributes and file actions held by SpawnSetup. System errors become the
 * shell's numbers through ResultForError, with errno left for the caller. The child's process id
 * is not kept: nothing here waits for the program or reaps it.
 */
#include "service/ShellApi.h"

#include "service/CommandLine.h"

#include <cerrno>
#include <csignal>
#include <new>
#include <spawn.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

extern char** environ;

namespace {

// Errors without a shell number give 0, which is still below 33 and so reads as a failure.
std::intptr_t ResultForError(int error) {
    switch (error) {
    case ENOENT:
        return SE_ERR_FNF;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return SE_ERR_PNF;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
        return SE_ERR_ACCESSDENIED;
    case ENOEXEC:
    case ELIBBAD:
    case EINVAL:
        return SE_ERR_BAD_FORMAT;
    case ENOMEM:
    case EAGAIN:
    case E2BIG:
        return SE_ERR_OOM;
    default:
        return 0;
    }
}

// Owns the spawn attributes and file actions for one launch.
class SpawnSetup {
public:
    // Each result is kept on its own, so that the destructor destroys just the parts that were
    // initialised.
    SpawnSetup() {
        okAttr_ = posix_spawnattr_init(&attr_) == 0;
        okActions_ = posix_spawn_file_actions_init(&actions_) == 0;
    }
    ~SpawnSetup() {
        if (okAttr_)
            posix_spawnattr_destroy(&attr_);
        if (okActions_)
            posix_spawn_file_actions_destroy(&actions_);
    }
    // A copy would destroy the same attributes and actions twice.
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // 0 or the error that prevents the setup.
    int Prepare(const char* directory) {
        if (!okAttr_ || !okActions_)
            return ENOMEM;
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        // A spawned program inherits the calling thread's signal mask, and ignored signals stay
        // ignored across exec. The service loop blocks SIGTERM and others, so without this reset
        // the program could not be ended by them.
        int error = posix_spawnattr_setsigmask(&attr_, &none);
        if (error == 0)
            error = posix_spawnattr_setsigdefault(&attr_, &all);
        // The mask and the default actions set above take effect only with their flags; SETSID
        // gives the program its own session.
        if (error == 0)
            error = posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                                         POSIX_SPAWN_SETSIGDEF);
        // The change of folder happens in the child before the program is run, so a relative
        // program path is resolved from directory.
        if (error == 0 && directory != nullptr && *directory != '\0')
            error = posix_spawn_file_actions_addchdir_np(&actions_, directory);
        return error;
    }

    const posix_spawnattr_t* Attributes() const { return &attr_; }
    const posix_spawn_file_actions_t* Actions() const { return &actions_; }

private:
    posix_spawnattr_t attr_{};
    posix_spawn_file_actions_t actions_{};
    bool okAttr_ = false;
    bool okActions_ = false;
};

// The caller's environment with each "NAME=value" of changes in place of the
// caller's NAME.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::size_t equals = text.find('=');
        // The '=' stays part of the name, so a change "PATH=x" replaces "PATH=/bin" but leaves
        // "PATHS=y" alone. An entry without '=' gets an empty name and is kept.
        const std::string name = text.substr(0, equals == std::string::npos ? 0 : equals + 1);
        bool replaced = false;
        for (const std::string& change : changes)
            replaced = replaced || (!name.empty() && change.compare(0, name.size(), name) == 0);
        if (!replaced)
            result.push_back(text);
    }
    // Added whether or not the caller had the name, so a change can also introduce a new variable.
    result.insert(result.end(), changes.begin(), changes.end());
    return result;
}

std::intptr_t Launch(const char* operation, const char* file, const char* parameters,
                     const char* directory, const std::vector<std::string>& changes) {
    // A null verb counts as "open", and case does not matter.
    if (operation != nullptr && strcasecmp(operation, "open") != 0) {
        errno = EINVAL;
        return SE_ERR_NOASSOC;
    }
    if (file == nullptr || *file == '\0') {
        errno = ENOENT;
        return SE_ERR_FNF;
    }
    // A working folder that cannot be entered is told apart from a missing
    // program.
    if (directory != nullptr && *directory != '\0') {
        struct stat info {};
        // errno still holds stat's reason when this returns.
        if (stat(directory, &info) != 0)
            return SE_ERR_PNF;
        if (!S_ISDIR(info.st_mode)) {
            errno = ENOTDIR;
            return SE_ERR_PNF;
        }
    }

    std::vector<std::string> args = SplitCommandLine(parameters ? parameters : "");
    std::string program(file);
    std::vector<char*> argv;
    argv.push_back(program.data());
    // argv holds pointers into program and args, not copies. Neither may be changed or destroyed
    // before the spawn; the same goes for environment and envp below.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> environment = ChildEnvironment(changes);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    SpawnSetup setup;
    int error = setup.Prepare(directory);
    if (error == 0) {
        pid_t child = 0;
        error = posix_spawn(&child, program.c_str(), setup.Actions(), setup.Attributes(),
                            argv.data(), envp.data());
    }
    if (error != 0) {
        // posix_spawn returns its error instead of setting errno, so it is stored here, where
        // callers look for the reason.
        errno = error;
        return ResultForError(error);
    }
    return SHELL_EXECUTE_STARTED;
}

} // namespace

std::intptr_t ShellExecute(void* owner, const char* operation, const char* file,
                           const char* parameters, const char* directory, int showCommand) {
    return ShellExecuteWithEnvironment(owner, operation, file, parameters, directory, showCommand,
                                       {});
}

std::intptr_t ShellExecuteWithEnvironment(void* /*owner*/, const char* operation, const char* file,
                                          const char* parameters, const char* directory,
                                          int /*showCommand*/,
                                          const std::vector<std::string>& changes) {
    try {
        return Launch(operation, file, parameters, directory, changes);
    } catch (const std::bad_alloc&) {
        // Building the strings and arrays may run out of memory; callers get a result code for
        // that, not an exception.
        errno = ENOMEM;
        return SE_ERR_OOM;
    }
}
