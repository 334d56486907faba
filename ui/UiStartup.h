#pragma once
// The windows' part of the program's start: the steps after the instance
// mutex is held, up to the end of the message loop.

#include "core/Udefine.h"

#include <functional>

// Initialises the class library's application with the program's title and
// creates the skin form, owned by the application, in FormRes.
void CreateApplicationAndSkin();

// Runs steps and returns their status; an exception that escapes them is
// logged and shown in the class library's exception box (with an empty
// message when it is not one of the class library's), and gives 1.
int RunGuardedSteps(const std::function<int()>& steps);

// The window steps the entry point runs (see RunTorvane), once the start's
// refusals have opened the display (the hooks of InstallUiHooks): application
// and skin form, the message loop, and after it the skin form deleted. Returns
// the exit status: 0, or 1 when the start fails on the way.
int RunWindowSteps(StartFlags flags);
