// Process-wide table behind HANDLE values (internal to platform/).
#pragma once

#include "platform/WinTypes.h"

#include <memory>

namespace platform::detail {

// Anything a HANDLE can name. Closing the handle drops the table's reference;
// the object ends when the last user (for example a running wait) lets go.
class KernelObject {
public:
    virtual ~KernelObject() = default;
};

HANDLE RegisterObject(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> LookupObject(HANDLE handle);
// Removes the handle; false when it was not in the table.
bool UnregisterObject(HANDLE handle);

template <typename T> std::shared_ptr<T> LookupAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(LookupObject(handle));
}

} // namespace platform::detail
