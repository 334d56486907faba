// How the process ends: an exit() from inside the message loop (Qt's X11
// layer does that when the display goes) with forms alive, and the signals
// that ask the program to end. Each case runs in a child process.

#include "GuiTestSupport.h"

#include "vcl/Messages.h"
#include "vcl/StdCtrls.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// A form whose destruction would touch its widgets: at an exit with the
// platform gone it must never run.
class TouchyForm : public TForm {
public:
    explicit TouchyForm(TComponent* owner) : TForm(owner), combo(new TComboBox(this)) {
        combo->SetParent(this);
        combo->Items()->Add("item");
    }
    ~TouchyForm() override {
        if (std::getenv("TORVANE_TEST_EXITING"))
            std::_Exit(3);
        combo->Items()->Clear();
    }
    TComboBox* combo;
};

class GuiExitDeathTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(GuiExitDeathTest, AnExitFromInsideTheLoopLeavesTheFormsAndRunsTheHandlerOnTheMainThread) {
    EXPECT_EXIT(
        {
            auto* form = new TouchyForm(Application);
            form->Show();
            Application->SetAbandonHandler([] {
                std::fprintf(stderr, "handler on the main thread: %d, abandoned: %d\n",
                             vcl::IsMainThread() ? 1 : 0, Application->Abandoned() ? 1 : 0);
            });
            setenv("TORVANE_TEST_EXITING", "1", 1);
            QTimer::singleShot(0, [] { std::exit(1); });
            Application->Run();
            std::_Exit(4); // the loop never returns
        },
        testing::ExitedWithCode(1), "handler on the main thread: 1, abandoned: 1");
}

TEST_F(GuiExitDeathTest, AfterTheFormsAreDestroyedAnExitIsAnOrdinaryOne) {
    EXPECT_EXIT(
        {
            auto* form = new TouchyForm(Application);
            form->Show();
            Application->SetAbandonHandler([] { std::_Exit(5); });
            QTimer::singleShot(0, [] { Application->Terminate(); });
            Application->Run();
            Application->DestroyComponents();
            setenv("TORVANE_TEST_EXITING", "1", 1);
            std::exit(Application->Abandoned() ? 6 : 0);
        },
        testing::ExitedWithCode(0), "");
}

bool IgnoredHere(int signal) {
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Guards a child against a signal that never arrives.
void ExitIfNotDoneIn(int seconds) {
    QTimer::singleShot(seconds * 1000, [] { std::_Exit(12); });
}

TEST_F(GuiExitDeathTest, TerminationSignalsReachTheHandlerThroughTheLoop) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        if (IgnoredHere(signal))
            continue; // ignored by the starter: the signal stays ignored
        EXPECT_EXIT(
            {
                Application->HandleTerminationSignals([](int caught) { std::exit(100 + caught); });
                ExitIfNotDoneIn(60);
                std::raise(signal);
                Application->Run();
                std::_Exit(4);
            },
            testing::ExitedWithCode(100 + signal), "");
    }
    // Without a handler the loop ends.
    if (!IgnoredHere(SIGTERM)) {
        EXPECT_EXIT(
            {
                Application->HandleTerminationSignals({});
                ExitIfNotDoneIn(60);
                std::raise(SIGTERM);
                Application->Run();
                std::exit(9);
            },
            testing::ExitedWithCode(9), "");
    }
    // A signal ignored by whoever started the program (nohup, a shell's
    // background job) stays ignored.
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            std::signal(SIGINT, SIG_IGN);
            Application->HandleTerminationSignals([](int) { std::_Exit(4); });
            std::exit(IgnoredHere(SIGHUP) && IgnoredHere(SIGINT) && !IgnoredHere(SIGTERM) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
