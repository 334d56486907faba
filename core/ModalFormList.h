#pragma once
// The forms currently shown modally, in nesting order (the innermost last).
// The forms framework appends a form when its modal loop starts and takes it
// out when the loop ends; the close-forms thread reads the last entry only
// through a call synchronised with the main thread, so the list takes no
// lock. It holds plain pointers and owns nothing.

#include <vector>

class TCustomForm;

class CModalFormList {
public:
    void Add(TCustomForm* form) { forms_.push_back(form); }
    // Takes out the innermost entry of that form; nothing when it is absent.
    void Remove(const TCustomForm* form);
    TCustomForm* Last() const { return forms_.empty() ? nullptr : forms_.back(); }
    int Count() const { return static_cast<int>(forms_.size()); }

private:
    std::vector<TCustomForm*> forms_;
};

// The one list (see StaticObjects.cpp).
extern CModalFormList ModalFormList;
