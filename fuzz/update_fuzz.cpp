// The reply of the update check.
#include "client/webapi/update_parser.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qel_fuzz::init_xml();
  qel::update_parser reply(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
