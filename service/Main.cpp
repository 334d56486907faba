/*
 * Ties the service's events to one launch of the configured utility. TPelvar's constructor reads
 * the settings into ExecFileName and ExecParameter; each start creates a TSrvThread, which reads
 * those globals and Pelvar and passes them to LaunchUtility. The globals have no lock: they are
 * set before a launch thread exists. LaunchUtility makes its refusals first and calls the shell
 * function last.
 */
#include "service/Main.h"

#include "core/ExePath.h"
#include "core/Udebug.h"
#include "service/LaunchMark.h"
#include "service/PelvarSettings.h"
#include "service/Report.h"
#include "service/ShellApi.h"
#include "vcl/SysUtils.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <system_error>

TPelvar* Pelvar = nullptr;
std::unique_ptr<TSrvThread> SrvThread;
AnsiString ExecFileName;
AnsiString ExecParameter;

namespace {

// A controller gets a code and no object, so it finds the service through the global Pelvar; a
// code that comes before that is set is dropped.
void ServiceController(DWORD code) {
    if (Pelvar != nullptr)
        Pelvar->Controller(code);
}

} // namespace

TPelvar::TPelvar(TServiceApplication* owner) : TService(owner) {
    Interactive = true;
    OnStart = [this](TService* sender, bool& done) { ServiceStart(sender, done); };
    OnStop = [this](TService* sender, bool& done) { ServiceStop(sender, done); };
    OnPause = [this](TService* sender, bool& done) { ServicePause(sender, done); };
    OnContinue = [this](TService* sender, bool& done) { ServiceContinue(sender, done); };

    const TPelvarSettings settings = ReadPelvarSettings(ChangeFileExt(owner->ExeName(), ".bin"));
    ExecFileName = settings.ExecutableFileName;
    ExecParameter = settings.Parameter;
    const AnsiString name = PelvarServiceName(settings.DevShortName);
    // SetName throws for a bad name, which ends the construction: a short name "A-1" gives
    // "Pelva_A-1", refused for its '-'. An empty short name passes, as "Pelva_".
    SetName(name);
    DisplayName = name;
}

TPelvar::~TPelvar() {
    bool stopped = false;
    // After an ordinary stop SrvThread is already empty and this does nothing more.
    ServiceStop(this, stopped);
}

TServiceController TPelvar::GetServiceController() {
    return ServiceController;
}

void TPelvar::ServiceStart(TService* /*sender*/, bool& started) {
    SrvThread = std::make_unique<TSrvThread>(false);
    // The start counts as done once the thread exists. A launch that fails later is logged and
    // reported, but the service stays running.
    started = true;
}

void TPelvar::ServiceStop(TService* /*sender*/, bool& stopped) {
    if (SrvThread) {
        SrvThread->Terminate();
        // Execute does not look at the request to terminate, so this waits until the launch step
        // has ended. The thread object must not be destroyed before that.
        SrvThread->WaitFor(0xFFFFFFFFu);
        SrvThread.reset();
    }
    stopped = true;
}

// A thread cannot be frozen from outside on this platform. The launch is one
// short step that runs once, so a pause only changes the service's status.
void TPelvar::ServicePause(TService* /*sender*/, bool& paused) {
    paused = true;
}

void TPelvar::ServiceContinue(TService* /*sender*/, bool& continued) {
    continued = true;
}

TSrvThread::TSrvThread(bool createSuspended) : TThread(createSuspended) {
    AfterConstruction();
}

void TSrvThread::Execute() {
    const AnsiString folder =
        IncludeTrailingPathDelimiter(ExtractFilePath(Pelvar->Owner()->ExeName()));
    LaunchUtility(folder, ExecFileName, ExecParameter);
}

bool LaunchUtility(const AnsiString& folder, const AnsiString& fileName,
                   const AnsiString& parameter) {
    const AnsiString file = folder + fileName;
    DebugLog("file: %s", file.c_str());
    DebugLog("param: %s", parameter.c_str());

    // Read once: nothing in the launcher changes its environment.
    const char* ownMark = std::getenv(kLaunchMarkName);
    // malformed is set only for a value that is neither null nor empty, so ownMark can be printed
    // here.
    if (ReadLaunchMark(ownMark).malformed)
        DebugLog("Ignored: malformed %s=\"%s\"", kLaunchMarkName, ownMark);
    const AnsiString launcher = ExecutableFileName();
    // Comes before the check of the program name, so a nested launcher gives this reason even when
    // its settings are wrong too.
    if (const auto refusal = NestedLaunch(ownMark, launcher.str())) {
        DebugLog("Fail: started by a launcher: %s", ownMark);
        ReportOnStderr("refusing to start \"" + file + "\": " + AnsiString(*refusal));
        return false;
    }

    const AnsiString program = ProgramInServiceFolder(fileName);
    if (program.IsEmpty()) {
        DebugLog("Fail: not a program in the service folder: %s", fileName.c_str());
        ReportOnStderr("refusing to start \"" + fileName +
                       "\": ExecutableFileName must name a program inside the service's folder "
                       "(a relative name without \"..\")");
        return false;
    }
    // Built from the checked name, in which each '\' has become '/', and not from the raw setting
    // used for the log line above.
    const AnsiString path = folder + program;
    // Starting itself, the launcher would start copies without end.
    if (!launcher.IsEmpty() && SameFile(path.str(), launcher.str())) {
        DebugLog("Fail: the launcher itself: %s", path.c_str());
        ReportOnStderr("refusing to start \"" + path +
                       "\": ExecutableFileName names the launcher itself");
        return false;
    }
    // The program learns that a launcher started it: were it a launcher
    // itself, it would start nothing.
    const std::intptr_t result = ShellExecuteWithEnvironment(
        nullptr, "open", path.c_str(), parameter.c_str(), folder.c_str(), SW_SHOWNORMAL,
        {LaunchMarkEntry(path.str(), launcher.str(), ownMark)});
    if (result > 32) {
        DebugLog("Succ: ShellExecute");
        return true;
    }
    // Taken before the log and report calls, which may change errno themselves.
    const int error = errno;
    DebugLog("Fail: ShellExecute %d", static_cast<int>(result));
    ReportOnStderr(AnsiString::Fmt("cannot start \"%s\": %s (ShellExecute %d)", path.c_str(),
                                   std::generic_category().message(error).c_str(),
                                   static_cast<int>(result)));
    return false;
}
