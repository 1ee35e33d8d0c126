/*
 * Strips the framing from a chunked body inside the buffer that receives it. Decode steps through
 * size line, data and the CR LF after the data, and keeps its place in state_, remaining_ and
 * decoded_, so the input may be cut at any byte. The caller appends new raw bytes at size and
 * calls again with the same buffer; DropDecoded may come in between to free the room of data
 * already used.
 */
#include "engine/chunk_decoder.h"

#include <algorithm>
#include <cstring>

namespace tarvex {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The chunk size at the start of a size line (extensions after it are
// ignored); false without a digit or when it would overflow.
bool ParseChunkSize(const char* line, const char* end, std::int64_t& size) {
  size = 0;
  const char* p = line;
  for (; p < end && HexValue(*p) >= 0; ++p) {
    // Tested before the next digit is added: INT64_MAX >> 4, times 16 plus 15, is exactly
    // INT64_MAX, so a value that passes cannot overflow.
    if (size > (INT64_MAX >> 4)) return false;
    size = size * 16 + HexValue(*p);
  }
  return p > line;
}

}  // namespace

ChunkDecoder::Result ChunkDecoder::Decode(char* buffer, std::size_t& size) {
  if (state_ == Finished) return Done;
  std::size_t raw = decoded_;  // next raw byte
  Result result = NeedMore;
  while (result == NeedMore && state_ != Finished) {
    const std::size_t available = size - raw;
    if (state_ == SizeLine) {
      const char* line = buffer + raw;
      const char* crlf = static_cast<const char*>(memmem(line, available, "\r\n", 2));
      // A size line cut by the end of the input stays raw and is read from its start next time.
      if (!crlf) break;
      std::int64_t chunk = 0;
      if (!ParseChunkSize(line, crlf, chunk)) {
        result = Malformed;
        break;
      }
      raw += static_cast<std::size_t>(crlf - line) + 2;
      if (chunk == 0) {
        state_ = Finished;
        result = sawChunk_ ? Done : NoChunk;
        break;
      }
      sawChunk_ = true;
      remaining_ = chunk;
      state_ = Data;
    } else if (state_ == Data) {
      if (available == 0) break;
      // With 10 bytes remaining and 4 available, 4 are moved, remaining_ becomes 6 and the state
      // stays Data.
      const std::size_t take =
          static_cast<std::size_t>(std::min<std::int64_t>(remaining_, available));
      std::memmove(buffer + decoded_, buffer + raw, take);
      decoded_ += take;
      raw += take;
      remaining_ -= take;
      if (remaining_ == 0) state_ = DataEnd;
    } else {  // DataEnd
      if (available < 2) break;
      if (buffer[raw] != '\r' || buffer[raw + 1] != '\n') {
        result = Malformed;
        break;
      }
      raw += 2;
      state_ = SizeLine;
    }
  }
  // Close the gap between the data and the raw bytes left.
  std::memmove(buffer + decoded_, buffer + raw, size - raw);
  size = decoded_ + (size - raw);
  return result;
}

void ChunkDecoder::DropDecoded(char* buffer, std::size_t& size) {
  std::memmove(buffer, buffer + decoded_, size - decoded_);
  size -= decoded_;
  decoded_ = 0;
}

}  // namespace tarvex
