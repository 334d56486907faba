#pragma once
// The service manager's part of installing a service, on systemd: the
// launcher is the user's own unit, started with the user's graphical session,
// because the program it starts needs that session. Nothing here ever writes
// a system-wide unit or talks to the system manager.

#include "vcl/AnsiString.h"
#include "vcl/Exceptions.h"

#include <string>
#include <vector>

TORVANE_DECLARE_EXCEPTION(EServiceError, Exception);

// The unit's text: description, start after the graphical session is up and
// stop with it, the program's absolute path as its start command, a stop that
// ends only the launcher itself (what it started keeps running), and enabling
// that makes the graphical session want it. EServiceError when the path is
// not absolute or holds a character that a unit line cannot carry.
AnsiString UserUnitText(const AnsiString& displayName, const AnsiString& programPath);

class CUserServiceManager {
public:
    // unitFolder: where the user's units live; systemctl: the program to
    // call (a bare name is looked up in PATH).
    CUserServiceManager(AnsiString unitFolder, AnsiString systemctl);

    // The user's unit folder ($XDG_CONFIG_HOME/systemd/user, else
    // ~/.config/systemd/user) and systemctl, or the program named by
    // PELVAR_SYSTEMCTL when that is set.
    static CUserServiceManager FromEnvironment();

    const AnsiString& UnitFolder() const { return unitFolder_; }
    AnsiString UnitPath(const AnsiString& serviceName) const;

    // Writes the unit (replacing an earlier one whole), reloads the user's
    // manager and enables the unit; when systemctl fails, the unit is removed
    // again. quiet passes --quiet to systemctl.
    void Install(const AnsiString& serviceName, const AnsiString& displayName,
                 const AnsiString& programPath, bool quiet) const;
    // Disables and stops the unit, removes it and reloads the manager.
    // EServiceError when the unit is not installed.
    void Uninstall(const AnsiString& serviceName, bool quiet) const;

private:
    // Runs systemctl --user with the arguments; EServiceError unless it
    // exits with 0.
    void Systemctl(const std::vector<std::string>& args, bool quiet) const;
    void WriteUnitFile(const AnsiString& path, const AnsiString& text) const;

    AnsiString unitFolder_;
    AnsiString systemctl_;
};
