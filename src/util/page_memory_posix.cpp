#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "util/linux_calls.h"
#include "util/page_memory.h"

namespace vandrel {
namespace {

constexpr std::size_t huge_page_size = 2 * 1024 * 1024;

void* anonymous_mapping(std::size_t size) {
    return ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
}

// A larger mapping that holds the old bytes: moved in place of a copy where the system allows.
void* remapped(void* old_data, std::size_t old_size, std::size_t new_size) {
#if VANDREL_LINUX_CALLS
    return ::mremap(old_data, old_size, new_size, MREMAP_MAYMOVE);
#else
    void* data = anonymous_mapping(new_size);
    if (data != MAP_FAILED) {
        std::memcpy(data, old_data, old_size);
        ::munmap(old_data, old_size);
    }
    return data;
#endif
}

// Large mappings ask for huge pages, to cut page faults.
Result<char*, IoError> advised(void* data, std::size_t size) {
    if (data == MAP_FAILED)
        return failure(last_io_error());
#if VANDREL_LINUX_CALLS
    if (size >= huge_page_size)
        ::madvise(data, size, MADV_HUGEPAGE);
#else
    (void)size;
#endif
    return static_cast<char*>(data);
}

}  // namespace

std::size_t rounded_to_pages(std::size_t size) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (size + page - 1) / page * page;
}

Result<char*, IoError> map_pages(std::size_t size) {
    return advised(anonymous_mapping(size), size);
}

Result<char*, IoError> grow_pages(char* data, std::size_t old_size, std::size_t new_size) {
    return advised(remapped(data, old_size, new_size), new_size);
}

void unmap_pages(char* data, std::size_t size) {
    ::munmap(data, size);
}

}  // namespace vandrel
