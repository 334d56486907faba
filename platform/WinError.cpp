/*
 * Translates errno values into system error codes and those codes into English text.
 * ErrorFromErrno does the first step for the platform code; FormatMessage does the second through
 * SystemErrorText, which looks the code up in one constant table. Each code that ErrorFromErrno
 * can return has an entry in that table, so a new mapping needs a text as well.
 */
#include "platform/WinError.h"

#include "platform/WinSync.h"

#include <cerrno>
#include <cstring>

namespace {

struct ErrorText {
    DWORD code;
    const char* text;
};

constexpr ErrorText kTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
    {ERROR_INVALID_DATA, "The data is invalid."},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_BUFFER_OVERFLOW, "The file name is too long."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_NO_DATA, "The pipe is being closed."},
    {ERROR_NOT_OWNER, "Attempt to release mutex not owned by caller."},
    {ERROR_NO_SUCH_DEVICE, "A device which does not exist was specified."},
    {ERROR_TIMEOUT, "This operation returned because the timeout period expired."},
    {ERROR_RESOURCE_DATA_NOT_FOUND, "The specified image file did not contain a resource section."},
};

// A linear search; null tells an unknown code apart from a known one.
const char* FindText(DWORD code) {
    for (const ErrorText& entry : kTexts)
        if (entry.code == code)
            return entry.text;
    return nullptr;
}

} // namespace

DWORD FormatMessage(DWORD flags, const void* /*source*/, DWORD messageId, DWORD /*languageId*/,
                    char* buffer, DWORD size, void* /*arguments*/) {
    // Ignoring inserts is optional because the texts are copied as they stand; any other extra
    // flag, or a missing system flag, is refused.
    if ((flags & ~FORMAT_MESSAGE_IGNORE_INSERTS) != FORMAT_MESSAGE_FROM_SYSTEM) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    const std::string text = platform::SystemErrorText(messageId);
    if (text.empty()) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    // Equal sizes fail too, since the terminating NUL needs a byte. "Access is denied." with its
    // line end is 19 characters, so size must be at least 20, and 19 is returned.
    if (buffer == nullptr || size <= text.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

namespace platform {

std::string SystemErrorText(DWORD code) {
    const char* text = FindText(code);
    // No entry is empty, so an empty result means the code is unknown; FormatMessage relies on
    // that.
    return text ? std::string(text) + "\r\n" : std::string();
}

DWORD ErrorFromErrno(int error) {
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    // These four share one code, so the caller cannot tell a read-only file system from missing
    // permission.
    case EACCES:
    case EPERM:
    case EROFS:
    case ELOOP:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
    case ENODEV:
    case ENXIO:
        return ERROR_NO_SUCH_DEVICE;
    // Unlisted values become a general failure, never ERROR_SUCCESS, so an unknown error still
    // reads as one.
    default:
        return ERROR_GEN_FAILURE;
    }
}

} // namespace platform
