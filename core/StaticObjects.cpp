// The program's static objects, defined in this one unit so that they are
// built in this order before the entry point runs and destroyed in reverse
// at exit: the debug log first, so every other object can log while it is
// built and destroyed; then the list of shown modal forms, which belongs to
// the forms framework and joins here with it; the global state; and the
// library binding, which unloads the library before the global state goes.
#include "core/ModalFormList.h"
#include "core/Ucorvellib.h"
#include "core/Udebug.h"
#include "core/Udefine.h"

CDebugLog DebugLogFile;

CModalFormList ModalFormList;

CQVGlobalVar GlobalVar;

COrvelLib OrvelLib;

UINT NotifyMsg = 0;
