// The reply of the update check.
#include "client/webapi/reply_frame.h"
#include "client/webapi/update_parser.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qel_fuzz::init_xml();
  try {
    qel::update_parser reply(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const qel::reply_form_error&) {
    // A reply of another form is refused so; anything else escaping is a find.
  }
  return 0;
}
