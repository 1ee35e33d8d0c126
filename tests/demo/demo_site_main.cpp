// orvane-demo-site: serves the demo catalogue (demo_site.h) on 127.0.0.1
// until SIGINT or SIGTERM.
//
//   orvane-demo-site --urlconfig FILE [--clips FOLDER] [--ca FILE] [--refuse-once PATH]
//
// Writes the URL table naming its addresses to FILE (whole, by renaming a
// finished copy, so a reader never sees half of it) and the authority of its
// TLS listener's certificate to the --ca FILE, then prints "ready".
// The clips are the *.mp4 and *.webm files of FOLDER. With --refuse-once the
// site refuses the first request at PATH (a web-API path such as
// /api/album/hot), as a site that fails for a moment: the demo tour shows
// the client's failure and its reload.
#include "tests/demo/demo_site.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include <csignal>
#include <iostream>
#include <sstream>

namespace fs = boost::filesystem;

namespace {

std::vector<demo::clip> read_clips(const fs::path& folder) {
  std::vector<demo::clip> clips;
  if (folder.empty() || !fs::is_directory(folder)) return clips;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder), end; it != end; ++it) {
    const std::string ext = it->path().extension().string();
    if (ext == ".mp4" || ext == ".webm") files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    fs::ifstream in(f, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    clips.push_back({f.filename().string(), bytes.str()});
  }
  return clips;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path urlconfig;
  fs::path clips;
  fs::path ca;
  std::string refuse_once;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--urlconfig") {
      urlconfig = argv[i + 1];
    } else if (option == "--clips") {
      clips = argv[i + 1];
    } else if (option == "--ca") {
      ca = argv[i + 1];
    } else if (option == "--refuse-once") {
      refuse_once = argv[i + 1];
    }
  }
  if (urlconfig.empty()) {
    std::cerr << "usage: orvane-demo-site --urlconfig FILE [--clips FOLDER] [--ca FILE] [--refuse-once PATH]\n";
    return 2;
  }

  // The signals are taken by sigwait below, never by a handler.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  try {
    demo::site site(read_clips(clips));
    if (!refuse_once.empty()) site.api().refuse(refuse_once, 1);
    const fs::path part = urlconfig.string() + ".new";
    {
      fs::ofstream out(part, std::ios::binary | std::ios::trunc);
      out << site.urlconfig();
      if (!out.flush()) throw std::runtime_error("cannot write " + part.string());
    }
    fs::rename(part, urlconfig);
    if (!ca.empty()) fs::copy_file(fakesite::ca_file(), ca, fs::copy_options::overwrite_existing);
    std::cout << "demo site: web API " << site.api().url("/") << ", sign-in https://" << site.api().signin_host()
              << ", transfers " << site.transfers().base_url() << "\n"
              << "demo site: " << site.videos().size() << " videos, " << site.albums().size() << " albums, "
              << site.clip_urls().size() << " clips; URL table " << urlconfig.string() << "\nready" << std::endl;
    int signal = 0;
    sigwait(&stop, &signal);
    std::cout << "demo site: stopped" << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "orvane-demo-site: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
