// The launcher's one static object: its debug log, named after the launcher's
// own executable and switched on by a "<name>.Log" file beside it.
#include "core/Udebug.h"

CDebugLog DebugLogFile;
