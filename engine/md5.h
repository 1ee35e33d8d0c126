// The engine's MD5 digest (RFC 1321), and the digest of a stretch of a file.
//
// Use: Md5Context c; Md5Init(c); Md5Update(c, n, bytes)...; Md5Final(c, digest);
// then Md5ToHex(digest) for the 32 lower-case hexadecimal characters the
// protocols send. The context lives on the caller's stack; nothing allocates.
//
// Thread safety: a context belongs to one thread at a time; the functions are
// reentrant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {
class file;
}

namespace tarvex {

struct Md5Context {
  std::uint32_t state[4];
  std::uint32_t count[2];  // bits processed, low word first
  unsigned char buffer[64];
};

void Md5Init(Md5Context& context);
void Md5Update(Md5Context& context, std::size_t length, const unsigned char* bytes);
// Writes the digest and clears the context to zero.
void Md5Final(Md5Context& context, unsigned char digest[16]);

// The digest as 32 lower-case hexadecimal characters.
std::string Md5ToHex(const unsigned char digest[16]);

// How a digest of a file's stretch ended.
enum class Md5Read {
  Whole,       // every byte asked for was read (to the end for a length of -1)
  Stopped,     // stopped() said so before the stretch was read
  EndedEarly,  // the file ended before length bytes
  Failed,      // a read failed: no digest (the last error tells why)
};

// The digest of a file reads it kMd5ReadSize bytes at a time and feeds the
// digest kMd5StepSize bytes at a time.
constexpr std::size_t kMd5ReadSize = 65536;
constexpr std::size_t kMd5StepSize = 1024;

// Digests length bytes of an open file from offset (length -1: to its end),
// in steps of kMd5StepSize bytes, asking stopped() (may be empty) before each.
// hex is the digest of the bytes read, empty after Failed.
Md5Read Md5OfOpenFile(const platform::file& file, std::int64_t offset, std::int64_t length,
                      const std::function<bool()>& stopped, std::string& hex);

// Md5OfOpenFile on the file at path. False, without a digest, when the file
// cannot be opened or a read fails; a stop or an early end of the file gives
// the digest of what was read.
bool Md5OfFile(const std::string& path, std::int64_t offset, std::int64_t length,
               const std::function<bool()>& stopped, std::string& hex);

}  // namespace tarvex
