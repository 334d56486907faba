/*
 * Keeps raw pointers in a vector and turns a bad index into EListError before the vector is
 * touched. In the locked list, Add, Remove and Clear each hold one mutex throughout, so a
 * duplicate test and the append after it are a single step. LockList returns with that mutex still
 * held.
 */
#include "vcl/Lists.h"

#include "vcl/Exceptions.h"

#include <algorithm>

// On an empty list every index fails, so First and Last, which ask for 0 and -1, raise too.
void TList::Check(int index) const {
    if (index < 0 || index >= Count()) {
        throw EListError(AnsiString::Fmt("List index out of bounds (%d)", index));
    }
}

int TList::Add(void* item) {
    items_.push_back(item);
    return Count() - 1;
}

void TList::Insert(int index, void* item) {
    // Count() itself is allowed here, unlike in Check: with 3 items, Insert(3, p) appends.
    if (index < 0 || index > Count()) {
        throw EListError(AnsiString::Fmt("List index out of bounds (%d)", index));
    }
    items_.insert(items_.begin() + index, item);
}

void TList::Delete(int index) {
    Check(index);
    items_.erase(items_.begin() + index);
}

int TList::Remove(void* item) {
    const int index = IndexOf(item);
    if (index >= 0) {
        Delete(index);
    }
    return index;
}

int TList::IndexOf(void* item) const {
    const auto at = std::find(items_.begin(), items_.end(), item);
    return at == items_.end() ? -1 : static_cast<int>(at - items_.begin());
}

void TList::Exchange(int index1, int index2) {
    Check(index1);
    Check(index2);
    std::swap(items_[static_cast<std::size_t>(index1)], items_[static_cast<std::size_t>(index2)]);
}

void TList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) {
        return;
    }
    Check(curIndex);
    Check(newIndex);
    void* const item = items_[static_cast<std::size_t>(curIndex)];
    // newIndex is the final place, counted after the removal: Move(0, 2) on A B C D leaves B C D,
    // then B C A D.
    items_.erase(items_.begin() + curIndex);
    items_.insert(items_.begin() + newIndex, item);
}

void* TList::Items(int index) const {
    Check(index);
    return items_[static_cast<std::size_t>(index)];
}

void TList::Put(int index, void* item) {
    Check(index);
    items_[static_cast<std::size_t>(index)] = item;
}

void TThreadList::Add(void* item) {
    const std::lock_guard<std::mutex> guard(lock_);
    if (duplicates_ != dupAccept && list_.IndexOf(item) >= 0) {
        if (duplicates_ == dupError) {
            throw EListError("List does not allow duplicates");
        }
        return;
    }
    list_.Add(item);
}

void TThreadList::Remove(void* item) {
    const std::lock_guard<std::mutex> guard(lock_);
    list_.Remove(item);
}

void TThreadList::Clear() {
    const std::lock_guard<std::mutex> guard(lock_);
    list_.Clear();
}

TList* TThreadList::LockList() {
    // The mutex is not recursive: until UnlockList, the holding thread must work through the
    // returned pointer and not call Add, Remove or Clear.
    lock_.lock();
    return &list_;
}

void TThreadList::UnlockList() {
    lock_.unlock();
}
