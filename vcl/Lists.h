#pragma once
// The class library's pointer lists: TList (unowned pointers, 0-based) and
// TThreadList (a TList behind its own lock).

#include <mutex>
#include <vector>

// How a list treats a value it already holds when that value is added again.
enum TDuplicates { dupIgnore, dupAccept, dupError };

class TList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    int Add(void* item);
    void Insert(int index, void* item);
    void Delete(int index);
    // Removes the first occurrence; returns its former index or -1.
    int Remove(void* item);
    int IndexOf(void* item) const;
    void Clear() { items_.clear(); }
    void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);

    void* Items(int index) const;
    void* operator[](int index) const { return Items(index); }
    void Put(int index, void* item);
    void* First() const { return Items(0); }
    void* Last() const { return Items(Count() - 1); }

private:
    void Check(int index) const;

    std::vector<void*> items_;
};

// A TList guarded by a mutex. LockList takes the lock and hands out the list;
// every LockList must be paired with UnlockList on the same thread.
class TThreadList {
public:
    TThreadList() = default;
    TThreadList(const TThreadList&) = delete;
    TThreadList& operator=(const TThreadList&) = delete;
    virtual ~TThreadList() = default;

    // With dupIgnore (the default) an item already in the list is not added again.
    void Add(void* item);
    void Remove(void* item);
    void Clear();
    TList* LockList();
    void UnlockList();

    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates value) { duplicates_ = value; }

private:
    std::mutex lock_;
    TList list_;
    TDuplicates duplicates_ = dupIgnore;
};
