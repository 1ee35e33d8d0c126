// The program folder a gui test's client runs in against the local site:
// a fresh "program" folder made the current one, holding the site's URL
// table, with the site's certificate trusted; and, for the tests that play,
// the player page in it and a clip the site's video streams.
//
// Thread safety: the test's main thread, before the client is made.
#pragma once

#include "platform/winhttp/winhttp.h"
#include "tests/fakesite/web_api.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>

namespace qel_test {

inline void enter_program_folder(const fakesite::web_api& site) {
  boost::filesystem::current_path(fresh_dir("program"));
  write_file("urlconfig.xml", site.urlconfig());
  platform::winhttp::set_trusted_certificates(fakesite::ca_file());
}

// Copies the player page into the program folder's "player", as the program
// has it, and the clip into "downloads" as a part; the site's video "v1"
// ("clip") whose one stream is that part.
inline fakesite::video clip_to_play(const boost::filesystem::path& page, const boost::filesystem::path& clip) {
  boost::filesystem::create_directories("player");
  boost::filesystem::copy_file(page, "player/player.html");
  const boost::filesystem::path part = fresh_dir("downloads") / "part.webm";
  boost::filesystem::copy_file(clip, part);
  fakesite::video video;
  video.uuid = "v1";
  video.title = "clip";
  video.sd = {{part.string(), "3"}};
  return video;
}

}  // namespace qel_test
