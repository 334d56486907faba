// ForceForegroundWindow and ComboSelectByData.

#include "ui/UtilityGui.h"

#include <cstdint>

void ForceForegroundWindow(HWND window) {
    if (!window || GetForegroundWindow() == window)
        return;
    // The stand-in's foreground request is honoured whatever program is
    // active, so no input attachment is needed.
    SetForegroundWindow(window);
}

bool ComboSelectByData(TComboBox* combo, int value) {
    if (!combo)
        return false;
    TComboItems* items = combo->Items();
    for (int i = 0; i < items->Count(); ++i) {
        if (reinterpret_cast<std::intptr_t>(items->Objects(i)) == value) {
            combo->SetItemIndex(i);
            return true;
        }
    }
    return false;
}
