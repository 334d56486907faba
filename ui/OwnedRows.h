#pragma once
// The records behind list rows: each row's Data points at a copy the list
// owns until the row is freed or the list cleared.

#include "vcl/ComCtrls.h"

#include <algorithm>
#include <memory>
#include <vector>

template <class Record> class TOwnedRows {
public:
    Record* Adopt(TListItem* item, const Record& value) {
        records_.push_back(std::make_unique<Record>(value));
        item->SetData(records_.back().get());
        return records_.back().get();
    }
    // After its row is gone.
    void Free(const Record* record) {
        std::erase_if(records_, [record](const auto& r) { return r.get() == record; });
    }
    void Clear() { records_.clear(); }
    static Record* Of(const TListItem* item) {
        return item ? static_cast<Record*>(item->Data()) : nullptr;
    }

private:
    std::vector<std::unique_ptr<Record>> records_;
};
