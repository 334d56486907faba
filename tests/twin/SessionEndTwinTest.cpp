// The end of the process without its message loop (the display went away):
// the window stops its engine and detection without waiting on itself.
#include "TwinSupport.h"

#include "core/UNICAdapter.h"
#include "core/UThrdDetect.h"
#include "core/WLRecords.h"

#include <chrono>
#include <thread>

namespace {

class SessionEnd : public twin::MainWindowTwin {};

TEST_F(SessionEnd, AnEngineWaitingForTheWindowIsStoppedWithoutADeadlock) {
    Start();
    ASSERT_TRUE(WaitAttached());
    ASSERT_TRUE(
        twin::ProcessUntilLong([&] { return Value("LastApplyProf", "ProfileName") == "Default"; }));

    // A new apply: the engine thread takes it and asks the window (code 7),
    // which handles no message from here on, as at an exit from the loop.
    WLProfile elsewhere = form->Adapter->DefProf;
    SetTextField(elsewhere.ProfileName, "Elsewhere");
    form->Adapter->Connect(elsewhere);
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    WLProfile active{};
    while (!(form->Adapter->GetActiveProfile(&active) &&
             TextField(active.ProfileName) == "Elsewhere")) {
        ASSERT_LT(std::chrono::steady_clock::now(), bound) << "the apply was never taken";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    form->Abandon();
    EXPECT_EQ(form->Adapter, nullptr);
    EXPECT_EQ(ThrdDetect, nullptr);
    // The apply ended before it reached the library: nothing was recorded.
    EXPECT_EQ(Value("LastApplyProf", "ProfileName"), "Default");
}

} // namespace
