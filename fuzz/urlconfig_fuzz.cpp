// The URL table, urlconfig.xml, read from the current folder.
#include "client/core/errors.h"
#include "client/webapi/url_parser.h"
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (chdir(qel_fuzz::scratch_dir().c_str()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qel_fuzz::init_xml();
  qel_fuzz::write_bytes("urlconfig.xml", data, size);
  try {
    const qel::CUrlParser table;
    // Every getter, as the client reads them.
    table.todayrecommand_url();
    table.hotalbum_url();
    table.albumvideo_url();
    table.search_url();
    table.upmeta_url();
    table.todayrecommand_videolist();
    table.hotalbum_videolist();
    table.myvideo_videolist();
    table.myvideo_url();
    table.search_videolist();
    table.uploadcate_url();
    table.uploadactive_url();
    table.downvideo_url();
    table.my_comment_url();
    table.api_host();
    table.signin_host();
    table.site_host();
  } catch (const qel::io_error&) {
    // Documented: a missing, empty or invalid table.
  }
  return 0;
}
