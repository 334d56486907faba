#pragma once
// The detection thread's hidden window on the class library: a hidden
// top-level window of the main thread, so device-change and power notices
// delivered to every top-level window reach it, with the class library's
// timers. Part of torvane_core_gui (the core itself links no visual part).

#include "core/UThrdDetect.h"

// Makes the window; call on the main thread, with the class library's
// application initialised.
std::unique_ptr<IDetectWindow> MakeVclDetectWindow(DetectWndProc procedure);
