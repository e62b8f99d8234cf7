#pragma once
#include <cstdint>
#include <span>

// The bytes of a table file as the reader takes them: their size first, then the parts it needs,
// so that a header is judged against the size the file really has before any record is read.
namespace toa::tables {

class TableBytes {
  public:
    virtual ~TableBytes() = default;

    virtual std::uint64_t size() const = 0;
    // Fills `out` with the bytes from `at`; the caller keeps `at + out.size()` within size().
    // A file that no longer holds them raises an Error naming it.
    virtual void read(std::uint64_t at, std::span<char> out) const = 0;
};

}  // namespace toa::tables
