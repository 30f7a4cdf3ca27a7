/*
 * Captures errno after a failed call and later renders it as one line in the style of Rust's debug
 * output. The error carries only the number; the category and the system's message are looked up
 * when the text is built. Codes from other sources, such as a returned error number, can be
 * rendered the same way.
 */
#include "util/io_error.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "util/quoted.h"

namespace vandrel {
namespace {

// The category of an errno value, named as Rust's `std::io::ErrorKind` names it.
std::string_view error_kind(int code) {
    // The names are string literals, so the returned view stays valid after the call. Each label
    // needs a distinct value, so an alias of a listed code on some system cannot be added without
    // a guard.
    switch (code) {
        case E2BIG:
            return "ArgumentListTooLong";
        case EADDRINUSE:
            return "AddrInUse";
        case EADDRNOTAVAIL:
            return "AddrNotAvailable";
        case EBUSY:
            return "ResourceBusy";
        case ECONNABORTED:
            return "ConnectionAborted";
        case ECONNREFUSED:
            return "ConnectionRefused";
        case ECONNRESET:
            return "ConnectionReset";
        case EDEADLK:
            return "Deadlock";
#ifdef EDQUOT  // not on Windows
        case EDQUOT:
            return "FilesystemQuotaExceeded";
#endif
        case EEXIST:
            return "AlreadyExists";
        case EFBIG:
            return "FileTooLarge";
        case EHOSTUNREACH:
            return "HostUnreachable";
        case EINTR:
            return "Interrupted";
        case EINVAL:
            return "InvalidInput";
        case EISDIR:
            return "IsADirectory";
        case ELOOP:
            return "FilesystemLoop";
        case ENOENT:
            return "NotFound";
        case ENOMEM:
            return "OutOfMemory";
        case ENOSPC:
            return "StorageFull";
        case ENOSYS:
            return "Unsupported";
        case EMLINK:
            return "TooManyLinks";
        case ENAMETOOLONG:
            return "InvalidFilename";
        case ENETDOWN:
            return "NetworkDown";
        case ENETUNREACH:
            return "NetworkUnreachable";
        case ENOTCONN:
            return "NotConnected";
        case ENOTDIR:
            return "NotADirectory";
        case ENOTEMPTY:
            return "DirectoryNotEmpty";
        case EPIPE:
            return "BrokenPipe";
        case EROFS:
            return "ReadOnlyFilesystem";
        case ESPIPE:
            return "NotSeekable";
#ifdef ESTALE  // not on Windows
        case ESTALE:
            return "StaleNetworkFileHandle";
#endif
        case ETIMEDOUT:
            return "TimedOut";
        case ETXTBSY:
            return "ExecutableFileBusy";
        case EXDEV:
            return "CrossesDevices";
        case EINPROGRESS:
            return "InProgress";
        // Two codes share this category; the number in the description still tells them apart.
        case EACCES:
        case EPERM:
            return "PermissionDenied";
        // On Linux EWOULDBLOCK has the same value as EAGAIN, so this label covers both.
        case EAGAIN:
            return "WouldBlock";
        // A code without a category here, such as EIO, is still identifiable by its number and
        // message.
        default:
            return "Uncategorized";
    }
}

}  // namespace

// Has to run right after the failing call, because a later library call may overwrite errno.
IoError last_io_error() {
    return IoError{errno};
}

std::string debug_description(const IoError& error) {
    // Doubled braces print as single ones. On Linux, code 13 gives kind PermissionDenied and the
    // message "Permission denied".
    return fmt::format("Os {{ code: {}, kind: {}, message: {} }}", error.code,
                       error_kind(error.code), quoted(std::strerror(error.code)));
}

}  // namespace vandrel
