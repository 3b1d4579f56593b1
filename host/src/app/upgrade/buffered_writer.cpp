/*
 * Implements the buffered installer writer. write collects chunks in the fixed buffer and drains
 * it to the file when the next chunk will not fit. flush_and_close has to end the writing;
 * otherwise the buffered bytes never reach the file.
 */
#include "app/upgrade/buffered_writer.h"

#include <algorithm>
#include <utility>

namespace kestrova::upgrade {

std::expected<void, std::string> BufferedWriter::write_all(std::span<const char> bytes) {
  while (!bytes.empty()) {
    const auto written = file_.write_some(bytes);
    if (!written) return std::unexpected(written.error());
    // A zero-byte write would loop forever, so it counts as a failure.
    if (*written == 0) return std::unexpected("the file took no bytes");
    bytes = bytes.subspan(*written);
  }
  return {};
}

std::expected<void, std::string> BufferedWriter::flush_buffer() {
  // used_ is reset before the write, so after a failed flush the buffer counts as empty.
  const std::size_t used = std::exchange(used_, 0);
  return write_all(std::span<const char>(buffer_.data(), used));
}

std::expected<void, std::string> BufferedWriter::write(std::span<const char> chunk) {
  if (chunk.size() > capacity - used_) {
    if (auto flushed = flush_buffer(); !flushed) return flushed;
    // With 8000 bytes used, a 500-byte chunk flushes and is then buffered; a 9000-byte chunk
    // flushes and is then written straight to the file.
    if (chunk.size() >= capacity) return write_all(chunk);
  }
  std::ranges::copy(chunk, buffer_.begin() + static_cast<std::ptrdiff_t>(used_));
  used_ += chunk.size();
  return {};
}

std::expected<void, std::string> BufferedWriter::flush_and_close() {
  if (auto flushed = flush_buffer(); !flushed) return flushed;
  return file_.close();
}

}  // namespace kestrova::upgrade
