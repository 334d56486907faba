// Profile names and SSIDs that no keyboard gives, handed to the wizard's own
// edits: line breaks, bytes that are no UTF-8, blanks and a tab at the ends.
// The profile is saved and activated through the wizard, and read back
// byte for byte from the settings file, the profile list, the library's
// store (through the program, after a restart) and the library's log.
#include "TwinSupport.h"

#include "core/UNICAdapter.h"
#include "platform/TextEscape.h"
#include "ui/pages/UFrameProfile.h"
#include "ui/wizard/UFrameActive.h"
#include "ui/wizard/UFrameConfirm.h"
#include "ui/wizard/UFrameNetType.h"
#include "ui/wizard/UFrameProfSet.h"
#include "ui/wizard/UFrameSecurity.h"
#include "ui/wizard/UFrameWireless.h"

#include <set>
#include <sstream>

namespace {

struct HostileCase {
    const char* label;
    std::string name;
    std::string ssid;
};

// Names the case in test listings and failures.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.label;
}

class HostileProfile : public twin::MainWindowTwin,
                       public ::testing::WithParamInterface<HostileCase> {
protected:
    // The profile list page's row of name, as "name|ssid"; empty when none.
    std::string ListedRow(const std::string& name) const {
        TSortLv* list = form->FrameProfile1->LvProf;
        for (int i = 0; i < list->Items()->Count(); ++i) {
            const TListSubItems* columns = list->Items()->Item(i)->SubItems();
            if (columns->Strings(0) == name)
                return columns->Strings(0).str() + "|" + columns->Strings(1).str();
        }
        return "";
    }
    // The section headers of the settings file as lines of its own.
    std::set<std::string> Sections() const {
        std::set<std::string> headers;
        std::istringstream lines(SettingsText());
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line.front() == '[')
                headers.insert(line);
        return headers;
    }
    // The library's verdict on the SSID, linked or not, names it whole, its
    // control characters escaped as the debug log escapes them.
    int Verdicts(const std::string& ssid) const {
        return LibraryLogCount("link to '" + platform::EscapeControls(ssid) + "'");
    }
};

TEST_P(HostileProfile, ComesBackByteForByte) {
    const std::string name = GetParam().name;
    const std::string ssid = GetParam().ssid;
    ASSERT_LE(name.size(), 32u);
    ASSERT_LE(ssid.size(), 32u);
    Settings("[Setting]\nInitConnect=0\n");
    Start();
    ASSERT_TRUE(WaitAttached());
    form->SelectPage(form->LbProfile, 0);
    TFrameProfile* page = form->FrameProfile1;
    page->BtnAdd->Click();
    TFrameProfSet* wizard = page->FrameProfSet1;
    ASSERT_EQ(wizard->CurrentPage, wizard->FrameNetType1);
    wizard->FrameNetType1->EdtName->SetText(name);
    wizard->FrameNetType1->EdtSSID->SetText(ssid);
    for (TPropertyPageFrame* next : {static_cast<TPropertyPageFrame*>(wizard->FrameSecurity1),
                                     static_cast<TPropertyPageFrame*>(wizard->FrameWireless1),
                                     static_cast<TPropertyPageFrame*>(wizard->FrameConfirm1)}) {
        wizard->BtnNext->Click();
        ASSERT_EQ(wizard->CurrentPage, next) << ::testing::PrintToString(boxes);
    }
    EXPECT_EQ(GlobalVar.EditProf.ProfileName, name);
    EXPECT_EQ(GlobalVar.EditProf.Ssid1, ssid);
    wizard->BtnSave->Click();
    ASSERT_EQ(wizard->CurrentPage, wizard->FrameActive1);
    EXPECT_EQ(ListedRow(name), name + "|" + ssid);
    wizard->BtnActNow->Click();

    ASSERT_TRUE(twin::ProcessUntilLong([&] { return Verdicts(ssid) == 1; })) << LibraryLog();
    const std::string device = DeviceSection();
    // "LastProf", then the last applied profile, written by the engine.
    ASSERT_TRUE(twin::ProcessUntilLong([&] { return Value("LastApplyProf", "Ssid1") == ssid; }));
    const auto stored = [&] {
        EXPECT_EQ(Value(device, "ProfCount"), "2");
        EXPECT_EQ(Value(device, "Prof1"), name);
        EXPECT_EQ(Value(device, "LastProf"), name);
        EXPECT_EQ(Value("LastApplyProf", "ProfileName"), name);
        EXPECT_EQ(Value("LastApplyProf", "NI_sz_CurProfile"), name);
        EXPECT_EQ(Value("LastApplyProf", "Ssid1"), ssid);
        const std::set<std::string> own = {"[Setting]", "[" + device + "]", "[LastApplyProf]"};
        EXPECT_EQ(Sections(), own) << SettingsText();
        EXPECT_EQ(SettingsText().find('\r'), std::string::npos) << "a line broken by a value";
    };
    stored();

    // A restart connects it as the last profile, read from the library's
    // store in the stored order.
    std::string settings = SettingsText();
    settings.replace(settings.find("InitConnect=0"), 13, "InitConnect=1");
    Settings(settings);
    Restart(sfUI);
    ASSERT_TRUE(WaitAttached());
    ASSERT_EQ(form->Adapter->ProfList.size(), 2u);
    EXPECT_EQ(form->Adapter->ProfList[1]->ProfileName, name);
    EXPECT_EQ(form->Adapter->ProfList[1]->Ssid1, ssid);
    EXPECT_EQ(ListedRow(name), name + "|" + ssid);
    EXPECT_TRUE(twin::ProcessUntilLong([&] { return Verdicts(ssid) == 2; })) << LibraryLog();
    stored();
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
}

INSTANTIATE_TEST_SUITE_P(
    Twin, HostileProfile,
    ::testing::Values(HostileCase{"LineBreaks", "Home\r\n[Setting]\r\nProfRoot=Evil!!",
                                  "Cafe\nBSSID=00:14:BF:10:00:01\rxyz"},
                      HostileCase{"NotUtf8",
                                  "Caf\xE9 \xFF\xFE\x80 [x]=1 \xC3( \xED\xA0\x80 12345end\xF0\x9F",
                                  "\xE9t\xE9 \xC0\xAF [LastApplyProf] \xEF\xBF\xBD\xF8\x88\x80"
                                  "abc"},
                      HostileCase{"BlanksTabsAndQuotes", " \"quoted\" \t=;# @esc:%41  end!!\t ",
                                  "\t'[Setting]'=1 ; %0A@esc:x     \t"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.label; });

} // namespace
