#pragma once
// The class library's general classes: pointer lists, the string list and the
// thread class.

#include "vcl/Exceptions.h"
#include "vcl/Lists.h"
#include "vcl/StringList.h"
#include "vcl/Thread.h"
