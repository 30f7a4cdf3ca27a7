#include "util/padded_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace vandrel {
namespace {

constexpr std::size_t first_capacity = 256 * 1024;
constexpr std::size_t huge_page_size = 2 * 1024 * 1024;

std::size_t rounded_to_pages(std::size_t size) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (size + page - 1) / page * page;
}

// A larger mapping that holds the old bytes: moved in place of a copy where the system allows.
void* remapped(void* old_data, std::size_t old_size, std::size_t new_size) {
    if (old_data == nullptr) {
        return ::mmap(nullptr, new_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1,
                      0);
    }
#ifdef __linux__
    return ::mremap(old_data, old_size, new_size, MREMAP_MAYMOVE);
#else
    void* data =
        ::mmap(nullptr, new_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data != MAP_FAILED) {
        std::memcpy(data, old_data, old_size);
        ::munmap(old_data, old_size);
    }
    return data;
#endif
}

}  // namespace

PaddedBuffer::PaddedBuffer(PaddedBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

PaddedBuffer& PaddedBuffer::operator=(PaddedBuffer&& other) noexcept {
    PaddedBuffer taken(std::move(other));
    std::swap(data_, taken.data_);
    std::swap(size_, taken.size_);
    std::swap(capacity_, taken.capacity_);
    return *this;
}

PaddedBuffer::~PaddedBuffer() {
    if (data_ != nullptr)
        ::munmap(data_, capacity_);
}

Result<PaddedBuffer, IoError> PaddedBuffer::copy_of(std::string_view bytes) {
    PaddedBuffer buffer;
    std::span<char> room;
    VANDREL_TRY_ASSIGN(room, buffer.spare(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), room.begin());
    buffer.commit(bytes.size());
    return buffer;
}

Result<std::span<char>, IoError> PaddedBuffer::spare(std::size_t size) {
    if (capacity_ < size_ + size + buffer_padding) {
        VANDREL_TRY(grow(size_ + size + buffer_padding));
    }
    return std::span<char>(data_ + size_, capacity_ - size_ - buffer_padding);
}

// Doubles the mapping at least, so that filling it costs a number of system calls that grows
// with the logarithm of the final size. Large buffers ask for huge pages to cut page faults.
Result<void, IoError> PaddedBuffer::grow(std::size_t wanted) {
    const std::size_t capacity =
        rounded_to_pages(std::max({wanted, 2 * capacity_, first_capacity}));
    void* data = remapped(data_, capacity_, capacity);
    if (data == MAP_FAILED)
        return failure(last_io_error());
    data_ = static_cast<char*>(data);
    capacity_ = capacity;
#ifdef MADV_HUGEPAGE
    if (capacity_ >= huge_page_size)
        ::madvise(data_, capacity_, MADV_HUGEPAGE);
#endif
    return {};
}

}  // namespace vandrel
