// Umbrella header: every facility of the operating-system stand-in.
#pragma once

#include "platform/Broadcast.h"
#include "platform/DataProtect.h"
#include "platform/DeviceEvents.h"
#include "platform/IpHelper.h"
#include "platform/UserDirs.h"
#include "platform/VersionInfo.h"
#include "platform/WinError.h"
#include "platform/WinMessages.h"
#include "platform/WinMutex.h"
#include "platform/WinSync.h"
#include "platform/WinTypes.h"
#include "platform/WinVersion.h"
