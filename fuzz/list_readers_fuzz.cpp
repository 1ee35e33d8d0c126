// The list readers on one reply: videos, albums, upload categories, upload
// activities and the search reply (of videos and of albums).
#include "client/controllers/search_parser.h"
#include "client/webapi/activity_parser.h"
#include "client/webapi/album_parser.h"
#include "client/webapi/category_parser.h"
#include "client/webapi/video_parser.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qel_fuzz::init_xml();
  const std::string reply(reinterpret_cast<const char*>(data), size);
  qel::videos_parser videos(reply);
  qel::albums_parser albums(reply);
  qel::category_parser categories(reply);
  qel::activity_parser activities(reply);
  qel::search_parser<qel::video_parser> found_videos(reply);
  qel::search_parser<qel::album_parser> found_albums(reply);
  return 0;
}
