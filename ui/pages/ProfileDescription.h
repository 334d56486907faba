#pragma once
// The texts a profile is described with (the profile list's information
// panel and the wizard's summary).

#include "vcl/AnsiString.h"

class CNICAdapter;
struct WLProfile;

struct ProfileDescription {
    AnsiString NetType;
    AnsiString WlMode;
    AnsiString Channel;
    AnsiString Security;
};
// engine may be null (an ad-hoc band then reads Auto).
ProfileDescription DescribeProfile(const WLProfile& profile, CNICAdapter* engine);
