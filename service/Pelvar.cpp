// The launcher's entry point: the application object, the one service object,
// and the framework's run (install, uninstall, or serve until stopped).

#include "core/ExePath.h"
#include "platform/TerminationSignals.h"
#include "service/Main.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    // A report written to a standard error whose reader has gone (a closed
    // pipe, a journal that went away) must not end the launcher.
    platform::IgnoreBrokenPipes();
    AnsiString exeName = ExecutableFileName();
    if (exeName.IsEmpty() && argc > 0)
        exeName = argv[0];
    TServiceApplication application(exeName, std::vector<std::string>(argv + 1, argv + argc));
    try {
        application.Initialize();
        application.CreateForm(Pelvar);
        return application.Run();
    } catch (const Exception& error) {
        application.ShowException(error);
    } catch (...) {
        application.ShowException(Exception(""));
    }
    return 1;
}
