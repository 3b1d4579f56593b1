/*
 * Decodes one whole in-memory Brotli stream with the library's streaming decoder. A unique_ptr
 * with a custom deleter destroys the decoder on every return path. The output buffer grows in
 * fixed steps until the decoder reports the end of the stream or a failure.
 */
#include "shell/assets/brotli_decode.h"

#include <brotli/decode.h>

#include <cstddef>
#include <memory>

namespace kestrova {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};
using DecoderPtr = std::unique_ptr<BrotliDecoderState, DecoderDeleter>;

constexpr std::size_t kStep = 4096;

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> brotli_decode(std::span<const std::uint8_t> stored) {
  const DecoderPtr decoder{BrotliDecoderCreateInstance(nullptr, nullptr, nullptr)};
  if (!decoder) return std::unexpected("brotli: cannot create a decoder");

  std::vector<std::uint8_t> out;
  out.reserve(stored.size());
  std::size_t available_in = stored.size();
  const std::uint8_t* next_in = stored.data();
  std::size_t used = 0;
  for (;;) {
    out.resize(used + kStep);
    std::size_t available_out = kStep;
    std::uint8_t* next_out = out.data() + used;
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                                     &available_out, &next_out, nullptr);
    // used counts only the bytes actually written. For example, 10000 output bytes take three
    // rounds (4096, 4096, 1808), and the buffer is then cut from 12288 to 10000.
    used += kStep - available_out;
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        out.resize(used);
        if (available_in != 0) return std::unexpected("brotli: data after the end of the stream");
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        // All input was handed over at once, so a request for more input means the stream ended
        // early.
        return std::unexpected("brotli: truncated stream");
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return std::unexpected(std::string{"brotli: "} +
                               BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())));
    }
  }
}

}  // namespace kestrova
