// The play-information reply of one video.
#include "client/webapi/play_videos_parser.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qel_fuzz::init_xml();
  // No try block surrounds the parser, so an exception leaving its constructor ends the run
  // instead of being tolerated.
  qel::play_videos_parser reply(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
