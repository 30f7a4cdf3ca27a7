// A growing byte buffer that always keeps zeroed spare room after its bytes, so that a JSON
// parser which reads past the end in wide blocks can work on the bytes where they are.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "util/io_error.h"
#include "util/result.h"

namespace vandrel {

// Bytes of zeroed room that always follow the contents; at least what simdjson asks for.
inline constexpr std::size_t buffer_padding = 64;

// Owns its memory (a private mapping, grown in place where the system can) and moves cheaply;
// views of its bytes stay valid across moves, but not across `spare`.
class PaddedBuffer {
  public:
    PaddedBuffer() = default;
    PaddedBuffer(PaddedBuffer&& other) noexcept;
    PaddedBuffer& operator=(PaddedBuffer&& other) noexcept;
    PaddedBuffer(const PaddedBuffer&) = delete;
    PaddedBuffer& operator=(const PaddedBuffer&) = delete;
    ~PaddedBuffer();

    // A buffer that holds a copy of `bytes`; an `IoError` when the memory cannot be had.
    static Result<PaddedBuffer, IoError> copy_of(std::string_view bytes);

    // Writable room for at least `size` bytes after the contents (the padding comes after it),
    // growing the buffer when needed; an `IoError` when the memory cannot be had.
    Result<std::span<char>, IoError> spare(std::size_t size);

    // Adds the first `count` bytes of the room that `spare` returned to the contents.
    void commit(std::size_t count) { size_ += count; }

    std::string_view view() const { return {data_, size_}; }

    // How many bytes may be read from the start of the contents: their size and the padding.
    std::size_t readable_size() const { return capacity_; }

  private:
    Result<void, IoError> grow(std::size_t wanted);

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace vandrel
