// The chunked-body decoder, fed as the HTTP client feeds it: the whole body in
// one buffer, and the same body arriving in pieces with the decoded data
// dropped after each step (a body written to a file). Both must decode the
// same data to the same end.
#include "engine/chunk_decoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct decoded {
  tarvex::ChunkDecoder::Result result = tarvex::ChunkDecoder::NeedMore;
  std::string data;
};

void check(bool condition) {
  if (!condition) std::abort();
}

decoded whole(const char* body, std::size_t length) {
  std::vector<char> buffer(body, body + length);
  buffer.push_back('\0');  // never an empty buffer: the client's is never null
  std::size_t size = length;
  tarvex::ChunkDecoder decoder;
  decoded out;
  out.result = decoder.Decode(buffer.data(), size);
  check(decoder.decoded() <= size && size <= length);
  out.data.assign(buffer.data(), decoder.decoded());
  return out;
}

decoded in_pieces(const char* body, std::size_t length, std::size_t piece) {
  std::vector<char> buffer(length + 1);
  std::size_t size = 0;
  std::size_t sent = 0;
  tarvex::ChunkDecoder decoder;
  decoded out;
  for (;;) {
    const std::size_t take = std::min(piece, length - sent);
    std::copy(body + sent, body + sent + take, buffer.data() + size);
    size += take;
    sent += take;
    out.result = decoder.Decode(buffer.data(), size);
    check(decoder.decoded() <= size && size <= buffer.size());
    out.data.append(buffer.data(), decoder.decoded());
    decoder.DropDecoded(buffer.data(), size);
    check(decoder.decoded() == 0);
    if (out.result != tarvex::ChunkDecoder::NeedMore || sent == length) return out;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 64;  // bytes per receive
  const char* body = reinterpret_cast<const char*>(data + 1);
  const decoded a = whole(body, size - 1);
  const decoded b = in_pieces(body, size - 1, piece);
  check(a.result == b.result);
  check(a.data == b.data);
  return 0;
}
