/*
 * Checks MD5 hashing in memory, through the init, update, final and hex calls, and on files
 * through Md5OfFile. The in-memory tests compare with fixed digests, first in one update and then
 * in pieces. The file tests build on them: their expected value is the in-memory digest of the
 * same bytes, or the output of the md5sum program. Longer inputs come from a repeatable byte
 * pattern, on which the fixed digests of the padding test depend.
 */
#include "engine/md5.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Digest(const std::string& bytes) {
  tarvex::Md5Context context;
  tarvex::Md5Init(context);
  tarvex::Md5Update(context, bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data()));
  unsigned char digest[16];
  tarvex::Md5Final(context, digest);
  return tarvex::Md5ToHex(digest);
}

// The context has to carry an unfinished block from one update to the next. The piece must be
// above zero or the loop never advances; an empty input makes no update at all.
std::string DigestInPieces(const std::string& bytes, std::size_t piece) {
  tarvex::Md5Context context;
  tarvex::Md5Init(context);
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    // The last piece is cut to what is left: 65 bytes in pieces of 7 give nine full pieces and one
    // of 2.
    const std::size_t n = std::min(piece, bytes.size() - at);
    tarvex::Md5Update(context, n, reinterpret_cast<const unsigned char*>(bytes.data() + at));
  }
  unsigned char digest[16];
  tarvex::Md5Final(context, digest);
  return tarvex::Md5ToHex(digest);
}

// Byte i is (i * 7 + 3) % 256, so the bytes run 3, 10, 17 and repeat after 256. Changing the
// formula invalidates the digests in the padding test.
std::string Pattern(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 7 + 3) % 256);
  return bytes;
}

TEST(Md5, Rfc1321TestSuite) {
  const struct {
    const char* input;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.digest, Digest(c.input)) << '"' << c.input << '"';
}

TEST(Md5, LengthsAroundThePaddingEdgeWholeAndInPieces) {
  // MD5 padding adds one byte and an 8-byte length. 55 bytes are the most that still fit one
  // 64-byte block (55 + 1 + 8); 56 bytes need a second one.
  const struct {
    std::size_t length;
    const char* digest;
  } cases[] = {
      {55, "52c0e574e1198de5fe3f8f11440dcb1b"}, {56, "46c9907fc908ee68b1e7b8e71286a518"},
      {63, "a62f6d59e837867693f042f5b8f5a236"}, {64, "7160b8fb5e9e4023d549c3971fbaeead"},
      {65, "70bd662e7aefbda85a0f7244167b7897"},
  };
  for (const auto& c : cases) {
    const std::string bytes = Pattern(c.length);
    EXPECT_EQ(c.digest, Digest(bytes)) << c.length;
    // A piece of 63 leaves the block one byte short, so for 65 bytes the second piece of 2 fills
    // it and spills over.
    for (std::size_t piece : {1u, 3u, 7u, 63u, 64u})
      EXPECT_EQ(c.digest, DigestInPieces(bytes, piece)) << c.length << " in pieces of " << piece;
  }
}

TEST(Md5, FinalClearsTheContext) {
  tarvex::Md5Context context;
  tarvex::Md5Init(context);
  tarvex::Md5Update(context, 3, reinterpret_cast<const unsigned char*>("abc"));
  unsigned char digest[16];
  tarvex::Md5Final(context, digest);
  const tarvex::Md5Context zero{};
  EXPECT_EQ(0, std::memcmp(&zero, &context, sizeof context));
}

// md5sum prints the 32 hex digits first, so only those are read. A failed start or short output
// gives a shorter string, which then fails the comparison. The path stands in single quotes and
// must not contain one.
std::string Md5sumOf(const std::string& path) {
  const std::string command = "md5sum '" + path + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  char hex[33] = {};
  const std::size_t got = pipe ? std::fread(hex, 1, 32, pipe) : 0;
  if (pipe) pclose(pipe);
  return std::string(hex, got);
}

TEST(Md5, FileInBlocksEqualsMd5sum) {
  const auto dir = qel_test::fresh_dir("md5");
  // Sizes around a digest step (1024 bytes) and a file read (64 KiB).
  for (std::size_t size : {0u, 1u, 1023u, 1024u, 1025u, 2048u, 3000u, 65535u, 65536u, 65537u, 200000u}) {
    const std::string path = (dir / ("f" + std::to_string(size))).string();
    qel_test::write_file(path, Pattern(size));
    std::string hex;
    ASSERT_TRUE(tarvex::Md5OfFile(path, 0, -1, nullptr, hex));
    EXPECT_EQ(Md5sumOf(path), hex) << size;
  }
}

TEST(Md5, StretchOfAFile) {
  const auto path = (qel_test::fresh_dir("md5") / "f").string();
  const std::string bytes = Pattern(5000);
  qel_test::write_file(path, bytes);
  std::string hex;
  ASSERT_TRUE(tarvex::Md5OfFile(path, 1000, 2500, nullptr, hex));
  EXPECT_EQ(Digest(bytes.substr(1000, 2500)), hex);
  // 4000 + 2000 passes the end at 5000: the call still succeeds and digests the last 1000 bytes.
  ASSERT_TRUE(tarvex::Md5OfFile(path, 4000, 2000, nullptr, hex));  // beyond the end: what exists
  EXPECT_EQ(Digest(bytes.substr(4000)), hex);

  // A stretch over several file reads, from an offset inside a step.
  const std::string large = Pattern(200000);
  qel_test::write_file(path, large);
  // The offset 1000 is no multiple of 1024, and 140001 bytes are more than two reads of 64 KiB
  // (131072).
  ASSERT_TRUE(tarvex::Md5OfFile(path, 1000, 140001, nullptr, hex));
  EXPECT_EQ(Digest(large.substr(1000, 140001)), hex);
}

TEST(Md5, StopEndsTheReadingAndMissingFileFails) {
  const auto path = (qel_test::fresh_dir("md5") / "f").string();
  const std::string bytes = Pattern(5000);
  qel_test::write_file(path, bytes);
  int blocks = 0;
  std::string hex;
  // The stop answers false twice and true the third time, so two steps of 1024 bytes are digested.
  // A stopped run still returns true, with the digest of what was read.
  ASSERT_TRUE(tarvex::Md5OfFile(path, 0, -1, [&] { return ++blocks > 2; }, hex));
  EXPECT_EQ(Digest(bytes.substr(0, 2048)), hex);

  // The stop is asked before every 1024-byte step, also past the first file read.
  const std::string large = Pattern(200000);
  qel_test::write_file(path, large);
  blocks = 0;
  // 70 steps are 71680 bytes, which lies beyond the first 65536-byte read.
  ASSERT_TRUE(tarvex::Md5OfFile(path, 0, -1, [&] { return ++blocks > 70; }, hex));
  EXPECT_EQ(Digest(large.substr(0, 70 * 1024)), hex);
  EXPECT_FALSE(tarvex::Md5OfFile(path + ".missing", 0, -1, nullptr, hex));
}

}  // namespace
