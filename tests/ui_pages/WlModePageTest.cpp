// The wizard's ad-hoc mode page: the bands offered, the channel lists from
// the settings or the domain, and what leaving forward stores.

#include "PageTestSupport.h"

#include "core/UNICAdapter.h"
#include "ui/wizard/UFrameWlMode.h"

using namespace page_test;

namespace {

// The combo is read back through its own item list, so the tests compare what a user would see, in
// the order shown.
std::vector<std::string> ItemTexts(TComboBox* combo) {
    std::vector<std::string> texts;
    for (int i = 0; i < combo->Items()->Count(); ++i)
        texts.push_back(combo->Items()->Strings(i).str());
    return texts;
}

std::string Selected(TComboBox* combo) {
    const int index = combo->ItemIndex();
    return index < 0 ? "<none>" : combo->Items()->Strings(index).str();
}

struct ChannelCase {
    const char* label;
    const char* settings;     // beside SupportMode and Domain
    std::vector<int> allowed; // what the library reports for 802.11b
    std::vector<std::string> listed;
};

// Googletest prints a parameter through this operator when a case fails; without it the struct
// would be dumped as raw bytes.
std::ostream& operator<<(std::ostream& out, const ChannelCase& c) {
    return out << c.label;
}

} // namespace

class WlModePage : public PageFixture {
protected:
    // Builds the state the page reads and enters it forward. The extra settings are appended under
    // the same [Setting] header, so callers pass bare key lines, each ending in a newline. The
    // channels must be scripted before this call, because the lists are filled by the time it
    // returns.
    TFrameWlMode* Enter(const std::string& settings, int band, int channel) {
        Settings("[Setting]\nSupportMode=14\nDomain=ETSI\n" + settings);
        GlobalVar.EditProf = Engine().DefProf;
        // The engine's default profile is copied first and the ad-hoc fields are put over it; the
        // other way round the copy would wipe them.
        GlobalVar.EditProf.NetworkMode = Ndis802_11IBSS;
        GlobalVar.EditProf.ABGMode = 14;
        GlobalVar.EditProf.AdHocBand = band;
        GlobalVar.EditProf.Channel = channel;
        auto* page = MakePage<TFrameWlMode>();
        page->EnterPage(nullptr, pdForward, 0);
        return page;
    }
};

class WlModeChannels : public WlModePage, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(WlModeChannels, ListedFromTheSettingsOrTheDomain) {
    const ChannelCase& c = GetParam();
    Channels(bmB, c.allowed);
    TFrameWlMode* page = Enter(c.settings, Ndis802_11DS, 0);
    EXPECT_EQ(ItemTexts(page->CmbChannel), c.listed);
}

// In the first case x is skipped, 0 is listed as Auto and -1 ends the list, so 11 never appears. A
// key with the domain's suffix replaces the plain one and keeps its order, 13 before 12. When that
// key is empty the library's 3 and 4 are listed, not the plain key's 1 and 2. 300 reported
// channels give no list at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, WlModeChannels,
    ::testing::Values(
        ChannelCase{
            "SkipsNonNumbersEndsAtNegative", "AdHocChB=1,2,x,0,-1,11\n", {}, {"1", "2", "Auto"}},
        ChannelCase{"DomainKeyWins", "AdHocChB=1,2\nAdHocChB_ETSI=13,12\n", {}, {"13", "12"}},
        ChannelCase{"EmptyDomainKeyMeansTheDomainsOwn",
                    "AdHocChB=1,2\nAdHocChB_ETSI=\n",
                    {3, 4},
                    {"3", "4"}},
        ChannelCase{"FromTheDomain", "", {1, 6, 11}, {"1", "6", "11"}},
        ChannelCase{"MoreThanTheListHolds", "", std::vector<int>(300, 5), {}}),
    [](const ::testing::TestParamInfo<ChannelCase>& info) {
        // Googletest accepts only letters, digits and underscores here and needs each name to
        // differ, so a new label must be one unique word.
        return std::string(info.param.label);
    });

TEST_F(WlModePage, ImpossibleChannelCountsGiveAnEmptyListAndTheDefaultChannel) {
    for (int count : {257, -3}) {
        // The override changes only the reported count; the channels themselves stay a plausible 1
        // and 6, so an empty list can come only from the count.
        script->channelCountOverride[bmB] = count;
        Channels(bmB, {1, 6});
        TFrameWlMode* page = Enter("", Ndis802_11DS, 9);
        EXPECT_TRUE(ItemTexts(page->CmbChannel).empty()) << count;
        ASSERT_TRUE(page->LeavePage(nullptr, pdForward, 0));
        // With nothing to select, leaving still succeeds and stores the default profile's channel,
        // not the 9 the profile came in with.
        EXPECT_EQ(GlobalVar.EditProf.Channel, Engine().DefProf.Channel) << count;
        // Each pass starts without the engine of the pass before, as Enter writes the settings and
        // asks for the engine again.
        DropEngine();
    }
}

TEST_F(WlModePage, ModesPreselectionAndWhatNextStores) {
    Channels(bmB, {1, 6, 11});
    Channels(bmG, {1, 6, 11});
    Channels(bmA, {36, 40});
    TFrameWlMode* page = Enter("", Ndis802_11OFDM24, 11);
    EXPECT_EQ(ItemTexts(page->CmbAdHocMode),
              (std::vector<std::string>{"802.11b", "802.11g", "802.11a"}));
    EXPECT_EQ(Selected(page->CmbAdHocMode), "802.11g");
    EXPECT_EQ(Selected(page->CmbChannel), "11");
    ASSERT_TRUE(page->LeavePage(nullptr, pdForward, 0));
    EXPECT_EQ(GlobalVar.EditProf.AdHocBand, Ndis802_11OFDM24);
    EXPECT_EQ(GlobalVar.EditProf.Channel, 11);

    // A channel the band does not have falls back to the band's default.
    GlobalVar.EditProf.AdHocBand = Ndis802_11OFDM5;
    GlobalVar.EditProf.Channel = 6;
    // The profile was changed behind the page, so entering again, here backwards, has to read it
    // afresh: 6 is not among 36 and 40, which leaves 36.
    page->EnterPage(nullptr, pdBack, 0);
    EXPECT_EQ(Selected(page->CmbAdHocMode), "802.11a");
    EXPECT_EQ(Selected(page->CmbChannel), "36");
}

// With EnableAdHocG=0 the list has only two bands, and the profile's 802.11g band is not one of
// them. DefBand then decides: 2 opens on 5 GHz and stores Ndis802_11OFDM5, 3 opens on 2.4 GHz and
// stores Ndis802_11DS.
TEST_F(WlModePage, WithoutAdHocGTheGProfileOpensOnTheDefaultBand) {
    Channels(bmB, {1, 6});
    Channels(bmA, {36});
    for (const auto& [defBand, stored] :
         std::vector<std::pair<int, int>>{{2, Ndis802_11OFDM5}, {3, Ndis802_11DS}}) {
        TFrameWlMode* page =
            Enter("EnableAdHocG=0\nDefBand=" + std::to_string(defBand) + "\n", Ndis802_11OFDM24, 6);
        EXPECT_EQ(ItemTexts(page->CmbAdHocMode), (std::vector<std::string>{"2.4 GHz", "5 GHz"}));
        ASSERT_TRUE(page->LeavePage(nullptr, pdForward, 0));
        EXPECT_EQ(GlobalVar.EditProf.AdHocBand, stored) << defBand;
        DropEngine();
    }
}
