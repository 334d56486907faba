// The end of the process without its message loop (the display went away):
// the window stops its engine and detection without waiting on itself.
#include "TwinSupport.h"

#include "core/UNICAdapter.h"
#include "core/UThrdDetect.h"
#include "core/WLRecords.h"
#include "tests/support/WaitUntil.h"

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
    // Polled without running the window's messages, which it no longer handles.
    WLProfile active{};
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        return form->Adapter->GetActiveProfile(&active) &&
               TextField(active.ProfileName) == "Elsewhere";
    })) << "the apply was never taken";

    form->Abandon();
    EXPECT_EQ(form->Adapter, nullptr);
    EXPECT_EQ(ThrdDetect, nullptr);
    // The apply ended before it reached the library: nothing was recorded.
    EXPECT_EQ(Value("LastApplyProf", "ProfileName"), "Default");
}

} // namespace
