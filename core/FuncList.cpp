/*
 * Queues jobs as heap copies in a locked list of bare pointers. AddFunc hands ownership to the
 * list; PopFunc, RemoveFunc and Clear take it back and free the copy.
 */
#include "core/FuncList.h"

#include <memory>

TFuncList::~TFuncList() {
    Clear();
}

void TFuncList::AddFunc(const TToDoFunc& job) {
    RemoveFunc(job);
    // Allocated before locking, so a failed allocation cannot leave the list locked.
    auto copy = std::make_unique<TToDoFunc>(job);
    TList* list = LockList();
    list->Add(copy.release());
    UnlockList();
}

TToDoFunc TFuncList::PopFunc() {
    // Owns the copy once it leaves the list, so it is freed on return, after the unlock.
    std::unique_ptr<TToDoFunc> first;
    TList* list = LockList();
    if (list->Count() > 0) {
        first.reset(static_cast<TToDoFunc*>(list->Items(0)));
        list->Delete(0);
    }
    UnlockList();
    return first ? *first : TToDoFunc{};
}

void TFuncList::RemoveFunc(const TToDoFunc& job) {
    std::unique_ptr<TToDoFunc> found;
    TList* list = LockList();
    for (int i = 0; i < list->Count(); ++i) {
        auto* item = static_cast<TToDoFunc*>(list->Items(i));
        if (*item == job) {
            found.reset(item);
            list->Delete(i);
            break;
        }
    }
    UnlockList();
}

void TFuncList::Clear() {
    TList* list = LockList();
    for (int i = 0; i < list->Count(); ++i)
        delete static_cast<TToDoFunc*>(list->Items(i));
    list->Clear();
    UnlockList();
}
