#pragma once
// The engine's job queue: first in, first out, shared between the thread
// that queues (the main thread) and the engine thread that runs the jobs.

#include "vcl/Classes.h"

class CNICAdapter;

// A job: a member function of the engine without arguments, bound to one
// engine. Two jobs are the same when method and object are; the empty job
// has neither.
struct TToDoFunc {
    using Method = void (CNICAdapter::*)();

    Method Func = nullptr;
    CNICAdapter* Object = nullptr;

    bool Empty() const { return Func == nullptr && Object == nullptr; }
    void operator()() const { (Object->*Func)(); }
    friend bool operator==(const TToDoFunc&, const TToDoFunc&) = default;
};

// The queue owns heap copies of its jobs. Every operation takes the list's
// lock for itself only, so a job never runs under it.
class TFuncList : public TThreadList {
public:
    TFuncList() = default;
    ~TFuncList() override;

    // Removes a waiting copy of job, then appends job: a job waits at most
    // once, and queuing it again moves it to the end.
    void AddFunc(const TToDoFunc& job);
    // The first job, taken out of the queue; the empty job when none waits.
    TToDoFunc PopFunc();
    // Removes the first waiting copy of job, if any.
    void RemoveFunc(const TToDoFunc& job);
    // Drops every waiting job without running it.
    void Clear();
};
