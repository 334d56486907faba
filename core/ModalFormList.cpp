// CModalFormList.

#include "core/ModalFormList.h"

#include <algorithm>

// base() points one past a reverse iterator's element, hence the std::next below.
void CModalFormList::Remove(const TCustomForm* form) {
    auto it = std::find(forms_.rbegin(), forms_.rend(), form);
    if (it != forms_.rend())
        forms_.erase(std::next(it).base());
}
