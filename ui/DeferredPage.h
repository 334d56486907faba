#pragma once
// A page the main window makes once it is up rather than before it first
// shows. Reaching the page makes it (with the window's other deferred pages)
// when it is not there yet, so no caller can meet it missing.

#include <functional>
#include <utility>

template <class Page> class TDeferredPage {
public:
    // makeAll makes every deferred page of the window and Sets each.
    explicit TDeferredPage(std::function<void()> makeAll) : makeAll_(std::move(makeAll)) {}
    TDeferredPage(const TDeferredPage&) = delete;
    TDeferredPage& operator=(const TDeferredPage&) = delete;

    // The page, made first when it is not there yet.
    Page* Get() const {
        if (!page_)
            makeAll_();
        return page_;
    }
    operator Page*() const { return Get(); }
    Page* operator->() const { return Get(); }

    // The page when it has been made, else null; never makes it.
    Page* Made() const { return page_; }
    // For makeAll.
    void Set(Page* page) { page_ = page; }

private:
    std::function<void()> makeAll_;
    Page* page_ = nullptr;
};
