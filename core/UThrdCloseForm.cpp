/*
 * Runs a short polling loop whose state is PendingForm alone. Synchronize returns only after
 * CloseTopForm has run on the main thread, so Execute can read the field without a lock to choose
 * between another look and the end.
 */
#include "core/UThrdCloseForm.h"

#include "core/ModalFormList.h"
#include "vcl/Forms.h"

#include <chrono>
#include <thread>

CThrdCloseForm::CThrdCloseForm(TNotifyEvent onTerminate) : TThread(false) {
    OnTerminate = std::move(onTerminate);
    FreeOnTerminate = true;
    AfterConstruction();
}

void CThrdCloseForm::Execute() {
    for (;;) {
        Synchronize([this] { CloseTopForm(); });
        if (PendingForm == nullptr)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void CThrdCloseForm::CloseTopForm() {
    TCustomForm* const form = ModalFormList.Last();
    if (form == nullptr || form == Application->MainForm()) {
        PendingForm = nullptr;
        return;
    }
    if (form == PendingForm)
        return; // asked already; it has not left the stack yet
    PendingForm = form;
    form->SetModalResult(mrCancel);
}
