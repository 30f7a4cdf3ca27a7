/*
 * Supplies whole pages through VirtualAlloc, which zeroes what it commits; growing is a new
 * allocation plus a copy.
 */
#include <windows.h>

#include <cstring>

#include "util/page_memory.h"
#include "util/windows_error.h"

namespace vandrel {

std::size_t rounded_to_pages(std::size_t size) {
    SYSTEM_INFO system;
    ::GetSystemInfo(&system);
    const std::size_t page = system.dwPageSize;
    // With 4096-byte pages, 5000 becomes 9095 / 4096 = 2 pages, or 8192 bytes.
    return (size + page - 1) / page * page;
}

Result<char*, IoError> map_pages(std::size_t size) {
    void* data = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (data == nullptr)
        return failure(last_windows_error());
    return static_cast<char*>(data);
}

// Windows cannot grow a reservation in place: the bytes move to a new one.
Result<char*, IoError> grow_pages(char* data, std::size_t old_size, std::size_t new_size) {
    char* grown = nullptr;
    // Allocated before the old pages are released, so a failure returns with them intact.
    VANDREL_TRY_ASSIGN(grown, map_pages(new_size));
    std::memcpy(grown, data, old_size);
    unmap_pages(data, old_size);
    return grown;
}

// MEM_RELEASE requires a size of 0 and frees the whole reservation, so the size goes unused.
void unmap_pages(char* data, std::size_t) {
    ::VirtualFree(data, 0, MEM_RELEASE);
}

}  // namespace vandrel
