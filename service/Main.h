#pragma once
// The launcher service: at each start it launches the utility once, from the
// service's own folder, and then stays running, launching nothing more, until
// it is stopped. Stopping leaves the launched utility running.

#include "service/SvcMgr.h"
#include "vcl/Classes.h"

#include <memory>

class TPelvar : public TService {
public:
    // Reads the settings file beside the program (its name with ".bin") and
    // names the service "Pelva_" followed by "DevShortName";
    // EComponentError when that is no valid name.
    explicit TPelvar(TServiceApplication* owner);
    // Waits for a launch still running: it reads the service's folder.
    ~TPelvar() override;

    TServiceController GetServiceController() override;

    void ServiceStart(TService* sender, bool& started);
    void ServiceStop(TService* sender, bool& stopped);
    void ServicePause(TService* sender, bool& paused);
    void ServiceContinue(TService* sender, bool& continued);
};

// Runs the launch once and ends.
class TSrvThread final : public TThread {
public:
    explicit TSrvThread(bool createSuspended);

protected:
    void Execute() override;
};

// Starts folder + fileName with the parameter split as a command line, in
// folder, and logs what it did. A program name that would leave the folder is
// refused, and so is every start by a launcher that a launcher started (the
// program gets the mark of LaunchMark.h). Every failure also goes to stderr.
// true when the program started.
bool LaunchUtility(const AnsiString& folder, const AnsiString& fileName,
                   const AnsiString& parameter);

// The service object, created by the application object at start.
extern TPelvar* Pelvar;
// The launch thread of the current start; empty while the service is stopped.
extern std::unique_ptr<TSrvThread> SrvThread;
// Set by TPelvar's constructor, before any launch thread exists.
extern AnsiString ExecFileName;
extern AnsiString ExecParameter;
