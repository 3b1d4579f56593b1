#pragma once
// The installer's writer: an 8192-byte buffer in front of the output file. A chunk that fits in
// the free space is collected; one that does not first sends the buffered bytes to the file, and
// a chunk of 8192 bytes or more then goes to the file directly. One thread at a time.
#include <array>
#include <cstddef>
#include <expected>
#include <span>
#include <string>

#include "platform/output_file.h"

namespace kestrova::upgrade {

class BufferedWriter {
 public:
  static constexpr std::size_t capacity = 8192;

  explicit BufferedWriter(platform::OutputFile file) : file_(std::move(file)) {}

  // Takes the whole chunk. A write the file accepts 0 bytes of is a failure.
  [[nodiscard]] std::expected<void, std::string> write(std::span<const char> chunk);
  // Sends the buffered bytes to the file and closes it.
  [[nodiscard]] std::expected<void, std::string> flush_and_close();

 private:
  std::expected<void, std::string> write_all(std::span<const char> bytes);
  std::expected<void, std::string> flush_buffer();

  platform::OutputFile file_;
  std::array<char, capacity> buffer_{};
  std::size_t used_ = 0;
};

}  // namespace kestrova::upgrade
