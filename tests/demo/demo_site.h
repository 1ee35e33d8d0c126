// demo::site: the demo catalogue served on 127.0.0.1 by the test site's web
// API (fakesite::web_api) and transfer servers (fakesite::transfer_site): one
// user, sixty videos with pictures (five rounds of a dozen titles; most of
// them published, some in review, some rejected), three albums of four
// videos, 25 comments on them, and download addresses whose parts are the
// demo's clips.
//
// The client reaches it through the URL table urlconfig() gives, so it talks
// to nothing beyond 127.0.0.1. The demo program (demo_site_main.cpp) and the
// demo's own tests share it.
//
// Thread safety: the servers answer on their own threads; the members may be
// called from any thread. The destructor stops the servers.
#pragma once

#include "tests/fakesite/transfer_site.h"
#include "tests/fakesite/web_api.h"

#include <string>
#include <vector>

namespace demo {

// One clip served as a video's part: its name under the transfer site's
// media path and its bytes.
struct clip {
  std::string name;
  std::string bytes;
};

class site {
 public:
  // Serves the catalogue, with `clips` as the parts of the videos' download
  // addresses (the videos take them in turn); without clips the videos have
  // no parts to fetch.
  explicit site(std::vector<clip> clips = {});

  fakesite::web_api& api() { return api_; }
  fakesite::transfer_site& transfers() { return transfers_; }

  // The URL table naming this site's addresses; uploads go to its transfer
  // servers.
  std::string urlconfig() const { return transfers_.with_upload_address(api_.urlconfig()); }

  const std::vector<fakesite::video>& videos() const { return videos_; }
  const std::vector<fakesite::album>& albums() const { return albums_; }
  const fakesite::account& user() const { return user_; }
  // The URLs of the clips on the transfer site, in the order given.
  const std::vector<std::string>& clip_urls() const { return clip_urls_; }

 private:
  fakesite::web_api api_;
  fakesite::transfer_site transfers_;
  std::vector<fakesite::video> videos_;
  std::vector<fakesite::album> albums_;
  fakesite::account user_;
  std::vector<std::string> clip_urls_;
};

// A JPEG picture of the given size for item `index`: a colour gradient of its
// own with bands, so that pictures side by side are told apart.
std::string picture(int index, int width, int height);

}  // namespace demo
