/*
 * Gives fuzz targets set-up that runs once per process, through function-local statics, and a way
 * to put input into files.
 */
#include "fuzz/fuzz_support.h"

#include <xercesc/util/PlatformUtils.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace qel_fuzz {

void init_xml() {
  static const bool done = [] {
    xercesc::XMLPlatformUtils::Initialize();
    return true;
  }();
  (void)done;
}

const std::string& scratch_dir() {
  static const std::string dir = [] {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qel-fuzz-XXXXXX";
    // Replaces the X characters in place, so pattern then holds the real folder name.
    if (!mkdtemp(&pattern[0])) {
      std::perror("mkdtemp");
      std::abort();
    }
    return pattern;
  }();
  return dir;
}

void write_bytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  // Closed on return, so the caller can read the file at once.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace qel_fuzz
