// TFormMain: the help file and the main window's steps of the start.

#include "ui/UFormMain.h"

#include "core/Udebug.h"
#include "platform/TerminationSignals.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace {

// SubString counts from 1, so the last n characters start at Length - n + 1: for "guide.htm" (9)
// and ".htm" (4) that is position 6. The length test comes first so a short text never gives a
// start below 1.
bool EndsWithNoCase(const AnsiString& text, const char* suffix) {
    const int n = static_cast<int>(std::strlen(suffix));
    return text.Length() >= n && SameText(text.SubString(text.Length() - n + 1, n), suffix);
}

// realpath resolves symbolic links and fails for a path that does not exist, so an empty result
// means there is no such file.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// file:// URL of an absolute path, every byte outside the unreserved set
// percent-encoded.
std::string FileUrl(const std::string& path) {
    static const char* const hex = "0123456789ABCDEF";
    std::string url = "file://";
    // Unsigned, so that c >> 4 stays within 0 to 15 for bytes from 0x80 up; a space (0x20) becomes
    // "%20".
    for (const unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

// The desktop's URL handler, started without a shell; its exit is collected
// in the background.
bool OpenWithDesktop(const AnsiString& path) {
    const std::string url = FileUrl(path.str());
    char program[] = "xdg-open";
    // argv takes writable characters, hence a copy that is not const and lives until the spawn
    // call returns.
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    if (platform::SpawnWithDefaultPipeSignal(&child, program, argv, true) != 0)
        return false;
    // The wait keeps the ended child from staying a zombie, and the separate thread keeps the
    // window from blocking meanwhile. child is captured by value because this function returns
    // first.
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    // True means only that the handler was started; its exit status is dropped.
    return true;
}

} // namespace

AnsiString CheckedHelpFile(const AnsiString& programFolder, const AnsiString& name) {
    AnsiString relative = name.Trim();
    if (relative.IsEmpty())
        return "";
    std::string text = relative.str();
    // Backslashes count as separators too, so "help\..\x.htm" is split and refused below.
    for (char& c : text)
        if (c == '\\')
            c = '/';
    auto refuse = [&](const char* why) {
        DebugLog("HelpFile <%s> ignored: %s", name.c_str(), why);
        return AnsiString();
    };
    if (text.front() == '/')
        return refuse("not a relative name");
    // The bound includes text.size() so that a trailing slash gives one more, empty part: "help/"
    // ends with start 5 at size 5 and is refused.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return refuse("not a plain name");
        start = end + 1;
    }
    if (!EndsWithNoCase(AnsiString(text), ".htm") && !EndsWithNoCase(AnsiString(text), ".html"))
        return refuse("not an HTML file");
    const std::string folder = RealPath(programFolder.str());
    const std::string file = RealPath(programFolder.str() + "/" + text);
    if (folder.empty() || file.empty())
        return refuse("no such file");
    // The added slash stops a sibling from matching: "/opt/app2/x.htm" does not begin with
    // "/opt/app/". Both sides are real paths, so a link leading out of the folder is seen by its
    // target.
    if (file.compare(0, folder.size() + 1, folder + "/") != 0)
        return refuse("outside the program folder");
    struct stat info {};
    // A directory named "x.htm" passes the name tests and is refused here.
    if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return refuse("not a regular file");
    return AnsiString(file);
}

void TFormMain::BtnHelpClick(TObject*) {
    const AnsiString name = GlobalVar.InfoRead("Setting", "HelpFile", "");
    if (name.Trim().IsEmpty())
        return;
    const AnsiString path = CheckedHelpFile(GlobalVar.AppPath, name);
    // CheckedHelpFile has already logged the reason.
    if (path.IsEmpty())
        return;
    const bool opened = seams_.OpenHelpFile ? seams_.OpenHelpFile(path) : OpenWithDesktop(path);
    if (!opened)
        DebugLog("HelpFile <%s> could not be opened", path.c_str());
}

int RunMainWindowSteps(StartFlags flags) {
    Application->HelpFile = "";
    TFormMain* form = nullptr;
    Application->CreateForm(form);
    Application->SetMainForm(form);
    form->Startup(flags);
    // Run reads this when it shows the main form, so it must be set before.
    Application->ShowMainForm = (flags & sfUI) != 0;
    int status = 0;
    if (!Application->ListenForNotices(GlobalVar.ProfRoot, true)) {
        // Without the channel, neither a second start nor "/Close" could reach
        // this instance: it ends, and says why.
        const DWORD error = Application->ListenError();
        DebugLogErr(error, "can't listen for NotifyMsg");
        GlobalVar.ReportStartRefusal("cannot listen for other instances: " +
                                     Application->ListenErrorText());
        status = 1;
    } else {
        Application->Run();
    }
    Application->StopListening();
    // The window lives on until the program ends; the skin form it paints
    // from goes before that.
    form->Hide();
    form->PageBackground = nullptr;
    return status;
}
