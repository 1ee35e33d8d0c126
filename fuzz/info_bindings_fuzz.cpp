// The user-information and download-information replies: the root rename of
// fix_xml_string, then the generated bindings reading the renamed text.
#include "client/webapi/fix_xml_string.h"
#include "client/webapi/info_replies.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qel_fuzz::init_xml();
  const std::string reply(reinterpret_cast<const char*>(data), size);
  qel::fix_xml_string().replace_root(reply.c_str(), "root", "userinfo");
  // The documented errors of a bad reply are the binding runtime's.
  try {
    qel::read_userinfo_reply(reply);
  } catch (const xml_schema::exception&) {
  }
  try {
    qel::read_downvideoinfo_reply(reply);
  } catch (const xml_schema::exception&) {
  }
  return 0;
}
