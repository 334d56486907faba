#pragma once
// The service-application framework: a service object with start, stop, pause
// and continue events, the install and uninstall switches, and the dispatcher
// that runs the services until the service manager stops them.
//
// The service manager is the user's systemd instance: it starts the program
// without switches and stops it with SIGTERM (SIGINT and SIGHUP stop it too,
// for a run by hand). systemd has no pause or continue; those controls reach a
// service only through its controller.

#include "platform/WinTypes.h"
#include "vcl/AnsiString.h"
#include "vcl/Exceptions.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

TORVANE_DECLARE_EXCEPTION(EComponentError, Exception);

enum : DWORD {
    SERVICE_CONTROL_STOP = 1,
    SERVICE_CONTROL_PAUSE = 2,
    SERVICE_CONTROL_CONTINUE = 3,
};

enum TCurrentStatus { csStopped, csStartPending, csStopPending, csRunning, csPaused };

class TService;
class TServiceApplication;

using TServiceController = void (*)(DWORD code);
// OnStart, OnStop, OnPause and OnContinue: the handler sets the flag to say
// whether the service did what was asked.
using TServiceEvent = std::function<void(TService* sender, bool& done)>;

class TService {
public:
    explicit TService(TServiceApplication* owner);
    TService(const TService&) = delete;
    TService& operator=(const TService&) = delete;
    virtual ~TService() = default;

    TServiceApplication* Owner() const { return owner_; }
    const AnsiString& Name() const { return name_; }
    // EComponentError unless name is a valid identifier (a letter or '_'
    // first, then letters, digits and '_').
    void SetName(const AnsiString& name);

    AnsiString DisplayName;
    bool Interactive = false; // may show windows on the user's desktop
    TServiceEvent OnStart;
    TServiceEvent OnStop;
    TServiceEvent OnPause;
    TServiceEvent OnContinue;

    TCurrentStatus Status() const { return status_; }

    // The handler the dispatcher passes each control code to.
    virtual TServiceController GetServiceController() = 0;
    // Runs the event a control code stands for and records the new status.
    void Controller(DWORD code);
    // Runs OnStart; true when the service is running.
    bool Start();

private:
    // Runs handler (when set; a missing handler agrees) and returns its flag.
    bool Ask(const TServiceEvent& handler);

    TServiceApplication* owner_;
    AnsiString name_;
    TCurrentStatus status_ = csStopped;
};

// The switches of a service program: "INSTALL", "UNINSTALL" and "SILENT",
// each after '/', '-' or "--", without regard to case.
struct TServiceSwitches {
    bool Install = false;
    bool Uninstall = false;
    bool Silent = false;
};
// EComponentError for an unknown switch, for both INSTALL and UNINSTALL, and
// for a request of a system-wide install ("SYSTEM"): the launcher is only
// ever the user's own unit, since a system service would start the utility
// with the system's rights.
TServiceSwitches ParseServiceSwitches(const std::vector<std::string>& args);

class TServiceApplication {
public:
    // exeName: the program's full path; args: its arguments after the name.
    TServiceApplication(AnsiString exeName, std::vector<std::string> args);
    TServiceApplication(const TServiceApplication&) = delete;
    TServiceApplication& operator=(const TServiceApplication&) = delete;
    ~TServiceApplication();

    const AnsiString& ExeName() const { return exeName_; }

    void Initialize() {}
    // Creates a service object owned by the application.
    template <class T> void CreateForm(T*& reference) {
        auto service = std::make_unique<T>(this);
        reference = service.get();
        services_.push_back(std::move(service));
    }

    // Installs or uninstalls the services, or runs them until they are
    // stopped. Returns the process's exit code; errors go to stderr.
    int Run();
    // Writes "<program>: <message>" to stderr, where the service manager
    // keeps it in the journal.
    void ShowException(const Exception& error) const;

private:
    int Register(bool install, bool silent);
    int RunServices();

    AnsiString exeName_;
    std::vector<std::string> args_;
    std::vector<std::unique_ptr<TService>> services_;
};
