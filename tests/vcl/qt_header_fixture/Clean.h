#pragma once
// Near misses: the stand-in on Qt is named in prose, the Win32 names
// start with a Q, and QS_ALLINPUT is no class.
#include "vcl/Types.h"
constexpr unsigned QS_ALLINPUT = 0x04FF;
class TQueue;
