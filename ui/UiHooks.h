#pragma once
// What the windows provide to the core: the program's message box behind
// CQVGlobalVar::ShowMsgBox and the error box of a start that fails.

#include "ui/UFormMsgBox.h"

#include <functional>

// Answers a message box in place of the user. It receives the box laid out
// and placed as it would be shown, and returns the result (pressing a button
// with Click and returning ModalResult is the usual way).
using MsgBoxAnswer = std::function<int(TFormMsgBox& box)>;

// The program's message box: centred on the form that holds owner when
// there is one, else on the screen; the result of the button pressed, 2 when
// the box is closed without one. With answer the box is never shown.
int ShowProgramMsgBox(TControl* owner, const AnsiString& text, int type,
                      const MsgBoxAnswer& answer = {});

// The box of a start that fails before any window exists: the program's box
// with the stop icon, one OK button and the caption "Error".
void ShowSystemErrorBox(const AnsiString& text, const MsgBoxAnswer& answer = {});

// Installs both into GlobalVar. With answer, every box is laid out but
// answered by it and never shown (tests). Whether a desktop session is there
// to show a box on stays the core's own test of the environment.
void InstallUiHooks(MsgBoxAnswer answer = {});
