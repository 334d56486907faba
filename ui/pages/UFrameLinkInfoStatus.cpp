// TFrameLinkInfo: what a status notice shows, the apply in progress and the
// data rates.

#include "core/UNICAdapter.h"
#include "core/Udefine.h"
#include "core/WLRecords.h"
#include "ui/pages/DataRate.h"
#include "ui/pages/UFrameLinkInfo.h"

#include <cstring>
#include <utility>

namespace {

// The editing profile's name: a link made from the site survey.
constexpr const char* EditingProfileName = "(EditingProfile)";
// The SSID of a profile that joins any network.
constexpr const char* AnySsid = "ANY";

CommonTextIndex AuthModeText(std::int32_t mode) {
    switch (mode) {
    case Ndis802_11AuthModeShared:
        return ctAuthModeShare;
    case Ndis802_11AuthModeAutoSwitch:
        return ctAuthModeAuto;
    default:
        return ctAuthModeOpen;
    }
}

// The 802.1x method's text; ctCount for none.
CommonTextIndex EapText(std::int32_t eap) {
    switch (eap) {
    case eapTLS:
        return ctAuthen_TLS;
    case eapTTLS:
        return ctAuthen_TTLS;
    case eapPEAP:
        return ctAuthen_PEAP;
    case eapLEAP:
        return ctAuthen_LEAP;
    case eapMD5:
        return ctAuthen_MD5;
    default:
        return ctCount;
    }
}

// The 802.11 modes the network-mode label has a text for; any other keeps
// what the label shows.
bool HasNetModeText(std::int32_t type) {
    return type == Ndis802_11DS || type == Ndis802_11OFDM5 || type == Ndis802_11OFDM24;
}

} // namespace

void TFrameLinkInfo::BeginApply() {
    ApplyPending = true;
    RateTick = 0;
    ClearShownValues();
    // The engine thread waits for this notice: a copy only, no library call.
    if (Adapter->GetActiveProfile(&AppliedProf))
        AppliedValid = true;
}

void TFrameLinkInfo::UpdateStatus() {
    if (Adapter->EnableZeroCfg)
        return;
    WLStatus status{};
    Adapter->GetStatus(&status);
    NetworkInfo info{};
    Adapter->GetNetInfo(&info);
    if (status.MediaState != NdisMediaStateConnected) {
        // While an apply is under way the page stays clear until the link is up.
        if (!ApplyPending) {
            RateTick = 0;
            ClearShownValues();
        }
        return;
    }
    if (ApplyPending) {
        ApplyPending = false;
        if (!Adapter->EnableZeroCfg && Adapter->ReadSet(AnsiString("AutoRenewIP"), true))
            Adapter->IPConfig(ipRelease | ipRenew);
    }
    if (StatusDisplayHeld()) {
        HoldLink(status, info);
        return;
    }
    ShowStatus(status);
    ShowIPAddress(info);
    ShowRates(status);
}

void TFrameLinkInfo::ClearShownValues() {
    if (!StatusDisplayHeld()) {
        ClearValues();
        return;
    }
    held_ = HeldStatus{};
    held_.cleared = true;
}

void TFrameLinkInfo::HoldLink(const WLStatus& s, const NetworkInfo& n) {
    held_.linked = true;
    held_.status = s;
    held_.info = n;
    if (HasNetModeText(s.NetworkTypeInUse))
        held_.netMode = s.NetworkTypeInUse;
    Rates rates;
    if (TakeRates(s, rates)) {
        held_.hasRates = true;
        held_.rates = rates;
    }
}

void TFrameLinkInfo::ShowHeldStatus() {
    const HeldStatus held = std::exchange(held_, HeldStatus{});
    if (held.cleared)
        ClearValues();
    if (!held.linked)
        return;
    WLStatus shown = held.status;
    if (!HasNetModeText(shown.NetworkTypeInUse))
        shown.NetworkTypeInUse = held.netMode; // 0 again when none had a text
    ShowStatus(shown);
    ShowIPAddress(held.info);
    if (held.hasRates)
        ShowRateTexts(held.rates);
}

bool TFrameLinkInfo::LinkIsApplied(const WLStatus& s) const {
    // After an apply that did not bring its link up the adapter may still be
    // on the old network: the new profile does not describe that link. A
    // profile without an SSID, or with "ANY", joins whichever network it
    // finds.
    if (!AppliedValid)
        return false;
    const AnsiString wanted = TextField(AppliedProf.Ssid1);
    return wanted.IsEmpty() || wanted == AnySsid || wanted == SsidText(s.Ssid);
}

void TFrameLinkInfo::ShowAppliedSecurity(const WLStatus& s) {
    const AnsiString name = TextField(AppliedProf.ProfileName);
    LblProfName->SetCaption(name == EditingProfileName ? AnsiString() : name);
    LblSecurity->SetCaption(GlobalVar.EncryptText(AppliedProf.EncryptionMethod));
    // The method's text is worked out first and set once: a label that is
    // emptied and set again repaints on every status notice.
    AnsiString authen;
    switch (AppliedProf.EncryptionMethod) {
    case stNone:
    case stWEP:
        authen = GlobalVar.CommonStr[AuthModeText(s.AuthenticationMode)];
        break;
    case stWPAPSK:
    case stWPA2PSK:
        authen = GlobalVar.CommonStr[ctNone];
        break;
    case stWPA:
    case stRADIUS:
    case stWPA2:
        if (const CommonTextIndex eap = EapText(AppliedProf.MS8021xAuthMode); eap != ctCount)
            authen = GlobalVar.CommonStr[eap];
        break;
    default: // LEAP and the combined types show no method
        break;
    }
    LblAuthen->SetCaption(authen);
}

void TFrameLinkInfo::ShowStatusSecurity(const WLStatus& s) {
    // A link the page did not apply has no profile name of its own.
    LblProfName->SetCaption("");
    LblSecurity->SetCaption(GlobalVar.EncryptText(s.EncryptionMethod));
    LblAuthen->SetCaption(GlobalVar.CommonStr[AuthModeText(s.AuthenticationMode)]);
}

void TFrameLinkInfo::ShowStatus(const WLStatus& s) {
    if (LinkIsApplied(s))
        ShowAppliedSecurity(s);
    else
        ShowStatusSecurity(s);
    LblSSID->SetCaption(SsidText(s.Ssid));
    LblMAC->SetCaption(MacAddressText(s.Bssid));
    LblNetType->SetCaption(
        GlobalVar.CommonStr[s.InfrastructureMode == Ndis802_11Infrastructure ? ctInfrastructure
                                                                             : ctAdHoc]);
    LblTxRate->SetCaption(HalfMbpsText(s.TxRate));
    LblChannel->SetCaption(
        AnsiString::Fmt("%lu", static_cast<unsigned long>(static_cast<std::uint32_t>(
                                   Adapter->FrequencyToChannel(s.Frequency)))));
    switch (s.NetworkTypeInUse) {
    case Ndis802_11DS:
        LblNetMode->SetCaption(GlobalVar.CommonStr[ct802B]);
        break;
    case Ndis802_11OFDM5:
        LblNetMode->SetCaption(GlobalVar.CommonStr[ct802A]);
        break;
    case Ndis802_11OFDM24:
        LblNetMode->SetCaption(GlobalVar.CommonStr[ct802G]);
        break;
    default: // an unknown standard keeps what the label shows
        break;
    }
    LblTrans->SetCaption(AnsiString::Fmt("%llu", static_cast<unsigned long long>(s.TotalTx)));
    LblRecv->SetCaption(AnsiString::Fmt("%llu", static_cast<unsigned long long>(s.TotalRx)));
    LblLinkQuality->SetCaption(
        AnsiString::Fmt("%d %s", s.LinkQuality, GlobalVar.CommonStr[ctdBm].c_str()));
    SetBar(SignalBar, BarSegments(CQVGlobalVar::SignalToPercent(s.Rssi)));
    SetBar(QualityBar, BarSegments(CQVGlobalVar::SignalToPercent(s.LinkQuality)));
}

void TFrameLinkInfo::ShowIPAddress(const NetworkInfo& n) {
    char text[260] = {};
    Adapter->IPDataToStr(n.IpAddr, text);
    text[sizeof(text) - 1] = '\0';
    LblIP->SetCaption(text[0] != '\0' ? AnsiString(text) : AnsiString("0.0.0.0"));
}

float TFrameLinkInfo::RateKbps(DWORD elapsed, std::uint64_t newBytes, std::uint64_t oldBytes) {
    return static_cast<float>(KbpsBetween(elapsed, newBytes, oldBytes));
}

void TFrameLinkInfo::ShowRates(const WLStatus& s) {
    Rates rates;
    if (TakeRates(s, rates))
        ShowRateTexts(rates);
}

bool TFrameLinkInfo::TakeRates(const WLStatus& s, Rates& rates) {
    if (RateTick == 0) {
        RateTick = GetTickCount();
        RxBase = s.RxBytes;
        TxBase = s.TxBytes;
        return false;
    }
    const DWORD now = GetTickCount();
    const DWORD elapsed = now - RateTick;
    rates.txKbps = RateKbps(elapsed, s.TxBytes, TxBase);
    rates.rxKbps = RateKbps(elapsed, s.RxBytes, RxBase);
    RxBase = s.RxBytes;
    TxBase = s.TxBytes;
    RateTick = now;
    return true;
}

void TFrameLinkInfo::ShowRateTexts(const Rates& rates) {
    const char* kbps = GlobalVar.CommonStr[ctKbps].c_str();
    LblTransRate->SetCaption(AnsiString::Fmt("%.0f %s", static_cast<double>(rates.txKbps), kbps));
    LblRecvReate->SetCaption(AnsiString::Fmt("%.0f %s", static_cast<double>(rates.rxKbps), kbps));
}
