#pragma once
// CCriticalPoint: one heap block behind a critical section. Threads share a
// record through it by copying in and out under the section, or by handing
// whole blocks over with Exchange and Take; nobody keeps a reference to the
// block outside a Lock/Unlock pair.

#include "platform/WinSync.h"

#include <cstring>
#include <memory>
#include <type_traits>

template <typename T> class CCriticalPoint {
    static_assert(std::is_trivially_copyable_v<T>, "a held block is copied as plain bytes");

public:
    CCriticalPoint() { InitializeCriticalSection(&section_); }
    virtual ~CCriticalPoint() { DeleteCriticalSection(&section_); }
    CCriticalPoint(const CCriticalPoint&) = delete;
    CCriticalPoint& operator=(const CCriticalPoint&) = delete;

    // Enters the section and returns the held block (null when none); every
    // Lock must be followed by Unlock on the same thread.
    T* Lock() {
        EnterCriticalSection(&section_);
        return held_.get();
    }
    void Unlock() { LeaveCriticalSection(&section_); }

    // Stores block and returns the one held before.
    std::unique_ptr<T> Exchange(std::unique_ptr<T> block) {
        EnterCriticalSection(&section_);
        held_.swap(block);
        LeaveCriticalSection(&section_);
        return block;
    }
    // Returns the held block and holds nothing.
    std::unique_ptr<T> Take() { return Exchange(nullptr); }

    // Copies the held block to out; false (out untouched) when none is held.
    bool CopyOut(T* out) {
        EnterCriticalSection(&section_);
        const bool held = held_ != nullptr;
        if (held && out != nullptr)
            std::memcpy(out, held_.get(), sizeof(T));
        LeaveCriticalSection(&section_);
        return held;
    }
    // Copies value over the held block; false when none is held.
    bool CopyIn(const T& value) {
        EnterCriticalSection(&section_);
        const bool held = held_ != nullptr;
        if (held)
            std::memcpy(held_.get(), &value, sizeof(T));
        LeaveCriticalSection(&section_);
        return held;
    }

private:
    CRITICAL_SECTION section_;
    std::unique_ptr<T> held_;
};
