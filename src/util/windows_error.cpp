/*
 * Translates Windows error codes to errno values by a linear search through a fixed table, with
 * EINVAL as the answer for a code outside it. `last_windows_error` feeds the calling thread's last
 * error into the same search.
 */
#include "util/windows_error.h"

#include <windows.h>

#include <cerrno>
#include <utility>

namespace vandrel {
namespace {

// Several codes share one errno value, so the translation cannot be reversed: a sharing violation
// and a denied access both become EACCES.
constexpr std::pair<DWORD, int> errno_values[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_INVALID_NAME, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_NET_NAME, ENOENT},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_SHARING_VIOLATION, EACCES},
    {ERROR_LOCK_VIOLATION, EACCES},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_COMMITMENT_LIMIT, ENOMEM},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_BROKEN_PIPE, EPIPE},
    {ERROR_NO_DATA, EPIPE},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_BAD_EXE_FORMAT, ENOEXEC},
    {ERROR_EXE_MARKED_INVALID, ENOEXEC},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_NOT_SUPPORTED, ENOSYS},
    {ERROR_CALL_NOT_IMPLEMENTED, ENOSYS},
};

}  // namespace

IoError windows_error(unsigned long code) {
    for (const auto& [windows_code, errno_value] : errno_values) {
        if (windows_code == code)
            return IoError{errno_value};
    }
    return IoError{EINVAL};
}

// Call it directly after the failed call, since another Windows call in between may overwrite the
// thread's error code.
IoError last_windows_error() {
    return windows_error(::GetLastError());
}

}  // namespace vandrel
