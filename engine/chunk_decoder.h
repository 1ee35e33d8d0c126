// ChunkDecoder: decodes a chunked HTTP body in place, in the fixed buffer it
// is received into.
//
// The buffer holds the data decoded so far at its start, followed by the raw
// bytes not yet decoded. Each Decode turns as much raw input as it can into
// data (moving chunk data down over the size lines) and leaves the rest, so the
// caller receives more after it. A body sent to a file drops the decoded data
// after writing it (DropDecoded) and so needs no more room than one block.
//
// Thread safety: one thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvex {

class ChunkDecoder {
 public:
  enum Result {
    NeedMore,   // all raw input used up; receive more after size bytes
    Done,       // the last (size 0) chunk was read
    NoChunk,    // the first chunk had size 0
    Malformed,  // a size line without hex digits, an oversized size, or no CR LF after data
  };

  // Decodes buffer[decoded(), size); size becomes decoded() + the raw bytes left.
  Result Decode(char* buffer, std::size_t& size);
  // The bytes of data at the buffer's start.
  std::size_t decoded() const { return decoded_; }
  // Forgets the decoded data: the raw bytes left move to the buffer's start.
  void DropDecoded(char* buffer, std::size_t& size);

 private:
  enum State { SizeLine, Data, DataEnd, Finished };

  State state_ = SizeLine;
  std::int64_t remaining_ = 0;  // data bytes of the current chunk still to come
  std::size_t decoded_ = 0;
  bool sawChunk_ = false;
};

}  // namespace tarvex
