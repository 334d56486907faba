/*
 * Runs the application's services on POSIX signals, or registers them as user units. Run parses
 * the switches and goes either to Register or to RunServices, which starts the services in order
 * and then waits for signals until all are stopped. A stop signal travels through a service's
 * controller function to TService::Controller, which asks the matching event handler and moves the
 * status. The loop ends by watching that status.
 */
#include "service/SvcMgr.h"

#include "platform/TextEscape.h"
#include "service/PelvarSettings.h"
#include "service/UserUnit.h"

#include "vcl/SysUtils.h"

#include <csignal>
#include <cstdio>
#include <sys/wait.h>

void TService::SetName(const AnsiString& name) {
    if (!IsValidIdent(name))
        throw EComponentError("\"" + name + "\" is not a valid component name");
    name_ = name;
}

TService::TService(TServiceApplication* owner) : owner_(owner) {}

// An event without a handler counts as agreed. A handler refuses by setting done to false.
bool TService::Ask(const TServiceEvent& handler) {
    bool done = true;
    if (handler)
        handler(this, done);
    return done;
}

bool TService::Start() {
    status_ = csStartPending;
    status_ = Ask(OnStart) ? csRunning : csStopped;
    return status_ == csRunning;
}

void TService::Controller(DWORD code) {
    // Kept for a refused stop, which puts back the earlier status: a paused service is paused
    // again, not running.
    const TCurrentStatus before = status_;
    switch (code) {
    case SERVICE_CONTROL_STOP:
        status_ = csStopPending;
        status_ = Ask(OnStop) ? csStopped : before;
        break;
    case SERVICE_CONTROL_PAUSE:
        // Ignored unless the service is running, and the handler is not asked then; continue
        // likewise works only from paused.
        if (before == csRunning && Ask(OnPause))
            status_ = csPaused;
        break;
    case SERVICE_CONTROL_CONTINUE:
        if (before == csPaused && Ask(OnContinue))
            status_ = csRunning;
        break;
    default:
        break;
    }
}

namespace {

// The switch name of an argument ("" when it is no switch).
std::string SwitchName(const std::string& arg) {
    // Tested before the single '-', or "--install" would give the name "-install".
    if (arg.rfind("--", 0) == 0)
        return arg.substr(2);
    if (!arg.empty() && (arg[0] == '/' || arg[0] == '-'))
        return arg.substr(1);
    return std::string();
}

} // namespace

TServiceSwitches ParseServiceSwitches(const std::vector<std::string>& args) {
    TServiceSwitches switches;
    for (const std::string& arg : args) {
        // An argument that is no switch, such as "install", gives an empty name, matches nothing
        // below and is refused as unknown.
        const AnsiString name = SwitchName(arg);
        if (SameText(name, "INSTALL"))
            switches.Install = true;
        else if (SameText(name, "UNINSTALL"))
            switches.Uninstall = true;
        else if (SameText(name, "SILENT"))
            switches.Silent = true;
        else if (SameText(name, "SYSTEM"))
            throw EComponentError("a system-wide install is refused: the launcher is installed "
                                  "only as the user's own unit, started with the user's session");
        else
            throw EComponentError("unknown argument \"" + AnsiString(arg) +
                                  "\" (use /INSTALL or /UNINSTALL, optionally with /SILENT)");
    }
    if (switches.Install && switches.Uninstall)
        throw EComponentError("/INSTALL and /UNINSTALL cannot be given together");
    return switches;
}

TServiceApplication::TServiceApplication(AnsiString exeName, std::vector<std::string> args)
    : exeName_(std::move(exeName)), args_(std::move(args)) {}

TServiceApplication::~TServiceApplication() = default;

void TServiceApplication::ShowException(const Exception& error) const {
    const AnsiString program = ExtractFileName(exeName_);
    // An exception without text is shown by its class name, so the line is not blank after the
    // program's name.
    const AnsiString text =
        error.Message().IsEmpty() ? AnsiString(error.ClassName()) : error.Message();
    // Names from the settings file or the command line may hold control
    // characters: they are shown as the debug log shows them.
    std::fprintf(stderr, "%s\n", platform::EscapeControls((program + ": " + text).str()).c_str());
    std::fflush(stderr);
}

int TServiceApplication::Run() {
    TServiceSwitches switches;
    try {
        switches = ParseServiceSwitches(args_);
    } catch (const Exception& error) {
        ShowException(error);
        // Bad arguments give 2, while a failed registration or start gives 1.
        return 2;
    }
    if (switches.Install || switches.Uninstall)
        return Register(switches.Install, switches.Silent);
    // /SILENT alone asks for no registration, so the services run as they do without arguments.
    return RunServices();
}

int TServiceApplication::Register(bool install, bool silent) {
    for (const auto& service : services_) {
        try {
            // Made inside the try, so that a failure to set up the manager is reported with the
            // service's name like a failed install.
            const CUserServiceManager manager = CUserServiceManager::FromEnvironment();
            if (install)
                manager.Install(service->Name(), service->DisplayName, exeName_, silent);
            else
                manager.Uninstall(service->Name(), silent);
            if (!silent)
                std::printf("Service %s %s (%s).\n", service->Name().c_str(),
                            install ? "installed" : "uninstalled",
                            manager.UnitPath(service->Name()).c_str());
        } catch (const Exception& error) {
            ShowException(EServiceError(
                AnsiString::Fmt("service %s failed to %s: %s", service->Name().c_str(),
                                install ? "install" : "uninstall", error.Message().c_str())));
            // The first failure ends the run: services handled before it stay as they are now, and
            // later ones are not tried.
            return 1;
        }
    }
    return 0;
}

int TServiceApplication::RunServices() {
    // Blocked before any thread exists, so every thread leaves these to the
    // wait below. SIGCHLD is taken too: the programs a service starts are
    // reaped here and never linger as zombies.
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGCHLD})
        sigaddset(&signals, signal);
    // sigwait needs its signals blocked. Threads inherit the mask of the thread that creates them,
    // so those made by Start below have it too.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    for (const auto& service : services_) {
        if (!service->Start()) {
            ShowException(EServiceError("service " + service->Name() + " did not start"));
            return 1;
        }
    }
    // With no services this is false at once, and the run ends with 0.
    auto running = [this] {
        for (const auto& service : services_)
            if (service->Status() != csStopped)
                return true;
        return false;
    };
    while (running()) {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0)
            continue;
        if (signal == SIGCHLD) {
            // Several children that end close together may raise a single SIGCHLD, so one signal
            // must reap all that have ended. WNOHANG gives 0 while others still run and -1 when
            // none are left; both end the loop.
            while (waitpid(-1, nullptr, WNOHANG) > 0) {
            }
            continue;
        }
        // SIGTERM, SIGINT and SIGHUP all mean stop. A service whose handler refuses keeps its
        // earlier status, so the outer loop goes on and waits for the next signal.
        for (const auto& service : services_)
            if (service->Status() != csStopped)
                service->GetServiceController()(SERVICE_CONTROL_STOP);
    }
    return 0;
}
