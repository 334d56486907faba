// What a profile's network type, band, channel and security read as.

#include "ui/pages/ProfileDescription.h"

#include "core/UNICAdapter.h"
#include "core/Udefine.h"
#include "core/WLRecords.h"

// An infrastructure profile takes its mode text from ABGMode, an ad-hoc one from AdHocBand. The
// ad-hoc text also depends on the engine's EnableAdHocG setting.
ProfileDescription DescribeProfile(const WLProfile& profile, CNICAdapter* engine) {
    const CCommonString& texts = GlobalVar.CommonStr;
    const bool infrastructure = profile.NetworkMode == Ndis802_11Infrastructure;
    ProfileDescription d;
    d.NetType = texts[infrastructure ? ctInfrastructure : ctAdHoc];
    if (infrastructure)
        d.WlMode = GlobalVar.BandListText(profile.ABGMode);
    else if (engine)
        d.WlMode = GlobalVar.ModeText(profile.AdHocBand, engine->ReadSet(NICKey::EnableAdHocG));
    else
        d.WlMode = texts[ctAuto];
    // A fixed channel is shown for ad-hoc profiles alone: channel 6 reads "6" there but Auto in
    // infrastructure mode, and 0 reads Auto in both.
    d.Channel = (profile.Channel != 0 && !infrastructure)
                    ? AnsiString::Fmt("%d", static_cast<int>(profile.Channel))
                    : texts[ctAuto];
    d.Security = GlobalVar.EncryptText(profile.EncryptionMethod);
    return d;
}
