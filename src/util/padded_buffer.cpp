/*
 * Keeps bytes in page mappings that grow on demand. A writer asks `spare` for room, fills it and
 * calls `commit`; the padding is held back from that room, so it stays zeroed as the contents
 * grow.
 */
#include "util/padded_buffer.h"

#include <algorithm>
#include <utility>

#include "util/page_memory.h"

namespace vandrel {
namespace {

constexpr std::size_t first_capacity = 256 * 1024;

}  // namespace

PaddedBuffer::PaddedBuffer(PaddedBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

PaddedBuffer& PaddedBuffer::operator=(PaddedBuffer&& other) noexcept {
    // Taking the source first makes self-assignment harmless: the contents move out and are
    // swapped back. Otherwise `taken` ends up with the old mapping and releases it.
    PaddedBuffer taken(std::move(other));
    std::swap(data_, taken.data_);
    std::swap(size_, taken.size_);
    std::swap(capacity_, taken.capacity_);
    return *this;
}

PaddedBuffer::~PaddedBuffer() {
    if (data_ != nullptr)
        unmap_pages(data_, capacity_);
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
    // On an empty buffer, a request for 65536 bytes needs 65600 with padding, maps 262144 and
    // returns 262080 bytes of room.
    if (capacity_ < size_ + size + buffer_padding) {
        VANDREL_TRY(grow(size_ + size + buffer_padding));
    }
    return std::span<char>(data_ + size_, capacity_ - size_ - buffer_padding);
}

// Doubles the mapping at least, so that filling it costs a number of system calls that grows
// with the logarithm of the final size.
Result<void, IoError> PaddedBuffer::grow(std::size_t wanted) {
    const std::size_t capacity =
        rounded_to_pages(std::max({wanted, 2 * capacity_, first_capacity}));
    char* data = nullptr;
    if (data_ == nullptr) {
        VANDREL_TRY_ASSIGN(data, map_pages(capacity));
    } else {
        // The members change only after this succeeds, so a failed growth leaves the buffer
        // usable.
        VANDREL_TRY_ASSIGN(data, grow_pages(data_, capacity_, capacity));
    }
    data_ = data;
    capacity_ = capacity;
    return {};
}

}  // namespace vandrel
