// Window messages: posting, sending within and across threads, registered
// messages with results, hidden windows with timers, notices from outside.

#include "GuiTestSupport.h"

#include "platform/Broadcast.h"
#include "platform/WinMessages.h"
#include "platform/WinSync.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <thread>

namespace {

// A hidden window that records what reaches it.
struct HiddenWindow {
    // Declared before the handle, so the vector exists by the time the window's procedure can use
    // it.
    std::vector<TMessage> received;
    // The procedure keeps a pointer to this object, so a HiddenWindow must not be copied or moved.
    // Its result is twice WParam, which lets a sender tell a real reply from a plain 0.
    HWND handle = AllocateHWnd([this](TMessage& m) {
        received.push_back(m);
        m.Result = static_cast<LRESULT>(m.WParam) * 2;
    });
    ~HiddenWindow() { DeallocateHWnd(handle); }
    int Count(UINT msg) const {
        int n = 0;
        for (const TMessage& m : received)
            n += m.Msg == msg;
        return n;
    }
};

} // namespace

TEST(GuiMessages, PostQueuesAndSendOnTheMainThreadCallsDirectly) {
    HiddenWindow window;
    ASSERT_TRUE(PostMessage(window.handle, WM_USER + 1, 5, 0));
    EXPECT_TRUE(window.received.empty()) << "posted: waits for the loop";
    // The direct call overtakes the message posted before it: 21 comes back doubled as 42, while
    // the posted one is still queued and is recorded second.
    EXPECT_EQ(SendMessage(window.handle, WM_USER + 2, 21, 0), 42);
    ASSERT_EQ(window.received.size(), 1u);
    guitest::ProcessEvents();
    ASSERT_EQ(window.received.size(), 2u);
    EXPECT_EQ(window.received[1].Msg, WM_USER + 1u);

    const HWND gone = window.handle;
    DeallocateHWnd(gone);
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_FALSE(PostMessage(gone, WM_USER, 0, 0));
    // A live window would answer 2 here; 0 shows that nobody handled the message.
    EXPECT_EQ(SendMessage(gone, WM_USER, 1, 0), 0);
    // Gives the destructor a live handle to release in place of the one already freed.
    window.handle = AllocateHWnd([](TMessage&) {});
    EXPECT_NE(window.handle, gone) << "handles are never reused";
}

TEST(GuiMessages, SendFromAnotherThreadWaitsForTheMainThreadsReply) {
    HiddenWindow window;
    // -1 marks "no reply yet"; the reply to 50 is 100, so the two can't be confused.
    std::atomic<LRESULT> result{-1};
    std::thread sender([&] { result = SendMessage(window.handle, WM_USER, 50, 0); });
    // The loop has to run before the join. The sender waits for this thread's reply, so joining
    // first would block both.
    ASSERT_TRUE(guitest::ProcessUntil([&] { return result.load() != -1; }));
    sender.join();
    EXPECT_EQ(result.load(), 100);
}

TEST(GuiMessages, SendFromAStoppingThreadReturnsWhileTheMainThreadIsBusy) {
    HiddenWindow window;
    // Auto-reset: a wait that succeeds takes the signal away, which matters for the check of this
    // event further down.
    HANDLE stop = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE finished = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<LRESULT> result{-1};
    std::thread sender([&] {
        // Ties the event to the sending thread, so that its SendMessage can give up when the event
        // is set.
        SetCurrentThreadStopEvent(stop);
        result = SendMessage(window.handle, WM_USER, 50, 0);
        SetEvent(finished);
    });
    // The main thread is busy (it handles no events) and asks the sender to
    // stop.
    SetEvent(stop);
    // No events are handled here, so no reply can reach the sender and the stop is its one way
    // out. A SendMessage that ignored the stop would run into this bound.
    EXPECT_EQ(WaitForSingleObject(finished, 60000), WAIT_OBJECT_0);
    sender.join();
    EXPECT_EQ(result.load(), 0);
    // The wait inside SendMessage must not use up the auto-reset signal, or the thread's own loop
    // would miss the request to stop. A wait of 0 only looks whether it is still there.
    EXPECT_EQ(WaitForSingleObject(stop, 0), WAIT_OBJECT_0) << "the stop stays signalled";
    guitest::ProcessEvents();
    EXPECT_EQ(window.Count(WM_USER), 0) << "an abandoned message is not delivered late";
    CloseHandle(stop);
    CloseHandle(finished);
}

TEST(GuiMessages, RegisteredMessageReachesAFormWithAResult) {
    const UINT notify = RegisterWindowMessage("GuiTest_NotifyMsg");
    // Windows gives registered messages numbers from 0xC000 up, clear of the WM_USER range.
    ASSERT_GE(notify, 0xC000u);
    TForm form(nullptr);
    std::vector<WPARAM> codes;
    const TWndMethod inherited = form.WindowProc;
    form.WindowProc = [&](TMessage& m) {
        if (m.Msg == notify) {
            codes.push_back(m.WParam);
            m.Result = m.WParam == 5 ? 1 : 0;
            // Returning without the inherited procedure keeps the result set here: 1 for code 5,
            // otherwise 0.
            return;
        }
        inherited(m);
    };
    EXPECT_EQ(form.Perform(notify, 5, 0x100), 1);
    EXPECT_EQ(SendMessage(form.Handle(), notify, 4, 1), 0);
    PostMessage(form.Handle(), notify, 3, 0);
    guitest::ProcessEvents();
    // Perform and SendMessage deliver at once and the posted message follows in the loop, so the
    // codes stand in the order of the calls.
    EXPECT_EQ(codes, (std::vector<WPARAM>{5, 4, 3}));
    EXPECT_EQ(FindControl(form.Handle()), &form);
}

TEST(GuiMessages, HiddenWindowTimersFireUntilKilledAlsoWhenSetFromAnotherThread) {
    HiddenWindow window;
    ASSERT_EQ(SetTimer(window.handle, 7, 5, nullptr), 7u);
    ASSERT_TRUE(guitest::ProcessUntil([&] { return window.Count(WM_TIMER) >= 2; }));
    EXPECT_EQ(window.received.back().WParam, 7u);
    KillTimer(window.handle, 7);
    // Lets ticks that were already queued arrive before the count is taken, so that only new ones
    // would fail the check.
    guitest::ProcessEvents();
    const int fired = window.Count(WM_TIMER);
    guitest::ProcessUntil([] { return false; }, 50);
    EXPECT_EQ(window.Count(WM_TIMER), fired);

    // The thread has ended before the first tick is awaited, so the timer must belong to the
    // window and not to the thread that set it.
    std::thread([&] { SetTimer(window.handle, 9, 5, nullptr); }).join();
    ASSERT_TRUE(guitest::ProcessUntil(
        [&] { return !window.received.empty() && window.received.back().WParam == 9u; }));
    KillTimer(window.handle, 9);
}

TEST(GuiMessages, DeviceNoticesFromTheChannelReachTopLevelWindowsOnly) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    // Set before listening starts, so that listener and sender, both in this process, use the
    // temporary directory and not the user's own.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    HiddenWindow hidden;
    TForm form(nullptr);
    auto* child = new TFrame(&form);
    child->SetParent(&form);
    int formNotices = 0, childNotices = 0;
    const TWndMethod formProc = form.WindowProc;
    form.WindowProc = [&](TMessage& m) {
        formNotices += m.Msg == WM_DEVICECHANGE;
        formProc(m);
    };
    const TWndMethod childProc = child->WindowProc;
    child->WindowProc = [&](TMessage& m) {
        childNotices += m.Msg == WM_DEVICECHANGE;
        childProc(m);
    };
    ASSERT_TRUE(Application->ListenForNotices("GuiTestChannel", false));
    std::atomic<int> reached{-1};
    std::thread sender([&] {
        // The answer waits for this thread's event loop: a generous bound.
        reached = platform::BroadcastDeviceNotice("GuiTestChannel", WM_DEVICECHANGE,
                                                  DBT_DEVNODES_CHANGED, std::chrono::seconds(60));
    });
    // The sender waits for an answer given by this thread's loop, so the loop runs until the count
    // is in and only then is the thread joined.
    ASSERT_TRUE(guitest::ProcessUntil([&] { return reached.load() != -1; }));
    sender.join();
    Application->StopListening();
    // qgetenv gives an empty array for a variable that was not set, so that case is restored by
    // removing it.
    if (oldRuntime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    // The count is 1 although both the hidden window and the form got the notice, so it doesn't
    // count windows.
    EXPECT_EQ(reached.load(), 1);
    ASSERT_EQ(hidden.Count(WM_DEVICECHANGE), 1);
    EXPECT_EQ(hidden.received.back().WParam, DBT_DEVNODES_CHANGED);
    EXPECT_EQ(formNotices, 1);
    EXPECT_EQ(childNotices, 0);
}

// The foreground window is one of the program's only while it is in front;
// its own request counts until the system answers on the next turn of the
// loop, also for the hidden application window.
TEST(GuiMessages, ForegroundWindowTellsWhetherTheProgramIsInFront) {
    bool systemActive = false;
    // Replaces the system's word on whether the program is in front, so the test doesn't depend on
    // the real desktop.
    Application->SetActivationSource([&] { return systemActive; });
    const HWND other = GetForegroundWindow();
    EXPECT_NE(other, nullptr);
    // While another program is in front the handle is not null, yet it is none of this program's
    // windows.
    EXPECT_FALSE(IsWindow(other));

    EXPECT_TRUE(SetForegroundWindow(Application->Handle()));
    // The request counts at once although the source still says false. The next turn of the loop
    // asks the source, and the foreign handle is back.
    EXPECT_EQ(GetForegroundWindow(), Application->Handle());
    EXPECT_TRUE(Application->Active());
    guitest::ProcessEvents();
    EXPECT_EQ(GetForegroundWindow(), other);
    EXPECT_FALSE(Application->Active());

    systemActive = true;
    EXPECT_TRUE(IsWindow(GetForegroundWindow()));
    EXPECT_FALSE(SetForegroundWindow(other));
    // The source refers to a local variable, so it has to be taken out before the test returns.
    Application->SetActivationSource({});
}

TEST(GuiMessages, AChannelThatCannotBeListenedOnTellsWhy) {
    EXPECT_FALSE(Application->ListenForNotices("no/such/channel", false));
    EXPECT_EQ(Application->ListenError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_EQ(Application->ListenErrorText(),
              "The filename, directory name, or volume label syntax is incorrect.");
    // Stopping also clears the error of a start that failed, so code and text go back to 0 and
    // empty.
    Application->StopListening();
    EXPECT_EQ(Application->ListenError(), 0u);
    EXPECT_EQ(Application->ListenErrorText(), "");
}

TEST(GuiMessages, AnExceptionInAWindowProcedureIsShown) {
    // The record of shown messages is shared between tests, so it is emptied first.
    guitest::Shown().Reset();
    HWND w = AllocateHWnd([](TMessage&) { throw EOSError("window failed"); });
    PostMessage(w, WM_USER, 0, 0);
    // The exception is caught within the loop and shown to the user; it must not come out of this
    // call.
    guitest::ProcessEvents();
    DeallocateHWnd(w);
    // Exactly one message is shown, and its text gains the closing full stop that the exception's
    // own text lacks.
    EXPECT_EQ(guitest::Shown().texts, std::vector<std::string>{"window failed."});
}
