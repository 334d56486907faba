// The refusals of a start, each decided before the start writes, stores or
// applies anything: a display that is missing or does not answer, a profile
// root that cannot name files, a runtime folder that cannot be used or is too
// long for the instances' sockets.

#include "core/Udebug.h"
#include "core/Udefine.h"
#include "platform/Broadcast.h"
#include "platform/PrivateFolders.h"
#include "platform/TextEscape.h"
#include "platform/UserDirs.h"
#include "platform/WinError.h"
#include "platform/WinSync.h"
#include "vcl/SysUtils.h"

#include <cstdio>

namespace {

// A value in the message box keeps this many bytes: a longer one, such as a
// path or a profile root of hundreds of characters, would run past the box.
constexpr int BoxValueBytes = 48;

std::string ShownShortened(const std::string& value) {
    const AnsiString whole(value);
    const AnsiString kept = whole.LeftBytes(BoxValueBytes);
    // Three periods inside the quotes mark where the value was cut.
    std::string shown = platform::QuotedEscaped(kept.str());
    if (kept.Length() < whole.Length())
        shown.insert(shown.size() - 1, "...");
    return shown;
}

} // namespace

void CQVGlobalVar::ReportStartRefusal(const AnsiString& text) const {
    ReportStartRefusal([&text](const ValueShow&) { return text; });
}

void CQVGlobalVar::ReportStartRefusal(const RefusalText& compose) const {
    const AnsiString line = compose(platform::QuotedEscaped);
    DebugLog("Start refused: %s", line.c_str());
    StderrLine("%s: %s", AppTitle.c_str(), line.c_str());
    constexpr int ErrorBoxType = 0x10; // the error icon, OK only
    if (hooks_.messageBox && DesktopSessionPresent())
        ShowMsgBox(nullptr, compose(ShownShortened), ErrorBoxType);
}

bool CQVGlobalVar::RefuseStart(StartFlags flags) {
    // No window can be shown without a display that answers: the start ends
    // with one line, and no box can tell more.
    AnsiString problem;
    if ((flags & sfClose) == 0 && hooks_.openDisplay && !hooks_.openDisplay(problem)) {
        DebugLog("No display: %s", problem.c_str());
        StderrLine("%s: %s.", AppTitle.c_str(), problem.c_str());
        return true;
    }
    // The profile root names the instance mutex, the broadcast channel and
    // the library's profile folder: a name that cannot safely be a file name
    // stops the start instead of being used. Its characters are judged first,
    // then its length, which the longest name made from it bounds.
    const std::string root = ProfRoot.str();
    const platform::ObjectNameFault fault = platform::CheckObjectName(root);
    if (fault == platform::ObjectNameFault::Empty ||
        fault == platform::ObjectNameFault::Characters) {
        ReportStartRefusal([&root](const ValueShow& show) {
            return AnsiString("the setting ProfRoot " + show(root) +
                              " cannot name files (use letters, digits and the like, no '/', "
                              "'\\' or \"..\").");
        });
        return true;
    }
    const std::size_t longest =
        platform::kMaxObjectNameLength - (MutexName.Length() - ProfRoot.Length());
    if (root.size() > longest) {
        ReportStartRefusal([&root, longest](const ValueShow& show) {
            return AnsiString("the setting ProfRoot " + show(root) + " is too long (" +
                              std::to_string(root.size()) + " characters; at most " +
                              std::to_string(longest) + ").");
        });
        return true;
    }
    // The instances' channel: its socket is made only once the windows
    // stand, long after the start has stored and applied profiles.
    if ((flags & sfClose) == 0) {
        if (const auto tooLong = platform::CheckListenerSocketRoom(root)) {
            ReportStartRefusal([&tooLong](const ValueShow& show) {
                return AnsiString("cannot listen for other instances: " +
                                  platform::SocketPathTooLongText(*tooLong, show));
            });
            return true;
        }
    }
    if (!platform::RuntimeDirectory()) {
        const DWORD error = GetLastError();
        DebugLogErr(error, "can't use the runtime folder");
        const std::string folder = platform::folders::RuntimeDirectoryPath();
        ReportStartRefusal([&folder, error](const ValueShow& show) {
            return AnsiString("cannot use the per-user runtime folder " + show(folder) + ": " +
                              platform::SystemErrorText(error) + ".");
        });
        return true;
    }
    return false;
}
