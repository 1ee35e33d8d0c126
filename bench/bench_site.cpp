// The local transfer site for the benchmarks, in a process of its own.
//
//   bench_site INFO_FILE SEGMENTS SEGMENT_MIB
//
// Serves video "bench" of SEGMENTS segments of SEGMENT_MIB MiB each, takes the
// engine's uploads as the transfer site does, and takes curl's part uploads
// (ordinary multipart forms) at form_path with the same work per part: the
// part's digest checked against its "partmd5" head line. Neither keeps the
// parts' bytes (a gigabyte copied in memory would time the site). Once
// listening it writes INFO_FILE ("name value" lines: the engine's four URLs and
// each segment's URL) and serves until SIGTERM or SIGINT.
#include "tests/fakesite/transfer_site.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

const char form_path[] = "/bench/form";

// The file field of curl's multipart form: the bytes between the first
// part's blank line and the delimiter of the last field ("submit"), found from
// the end so that the part's bytes are not searched (the site checks the
// engine's form at fixed places too).
bool file_field(const fakesite::request& r, std::size_t& from, std::size_t& length) {
  const std::string type = r.header_value("Content-Type");
  const std::string::size_type at = type.find("boundary=");
  if (at == std::string::npos) return false;
  const std::string delimiter = "\r\n--" + type.substr(at + 9);
  const std::string::size_type blank = r.body.find("\r\n\r\n");
  const std::string::size_type last = r.body.rfind(delimiter);
  if (blank == std::string::npos || last == std::string::npos || last == 0) return false;
  const std::string::size_type end = r.body.rfind(delimiter, last - 1);
  from = blank + 4;
  if (end == std::string::npos || end < from) return false;
  length = end - from;
  return true;
}

fakesite::reply form_part(const fakesite::request& r) {
  std::size_t from = 0;
  std::size_t length = 0;
  if (!file_field(r, from, length)) return fakesite::reply::text("<Result><Status>0</Status></Result>");
  if (fakesite::md5_hex(r.body.data() + from, length) != r.header_value("partmd5"))
    return fakesite::reply::text("<Result><Status>0</Status><Error><Id>211</Id></Error></Result>");
  return fakesite::reply::text("<Result><Status>1</Status></Result>");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_site INFO_FILE SEGMENTS SEGMENT_MIB\n");
    return 2;
  }
  const int segments = std::atoi(argv[2]);
  const std::size_t segment_size = std::strtoull(argv[3], nullptr, 10) << 20;

  // Every thread the site starts inherits the blocked signals; main waits for them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  fakesite::transfer_site site;
  const std::string bytes = fakesite::pattern(segment_size);
  fakesite::video_streams streams;
  streams.title = "bench";
  std::ofstream info(std::string(argv[1]) + ".part");
  for (int i = 0; i < segments; ++i) {
    std::string segment = bytes;
    segment.replace(0, 8, "segment" + std::to_string(i % 10));
    const std::string url = site.add_segment("seg" + std::to_string(i) + ".flv", std::move(segment));
    streams.sd.push_back({url, "60"});
    info << "segment " << url << "\n";
  }
  site.add_video("bench", streams);

  site.set_keep_parts(false);
  site.http().record_bodies_up_to(0);  // requests are recorded without their bodies
  site.http().on("POST", form_path, form_part);

  info << "server_url " << site.server_url() << "\n"
       << "upload_path " << site.upload_path() << "\n"
       << "video_address_url " << site.video_address_url() << "\n"
       << "check_md5_url " << site.check_md5_url() << "\n"
       << "form_url " << site.http().url(form_path) << "\n";
  info.close();
  if (std::rename((std::string(argv[1]) + ".part").c_str(), argv[1]) != 0) return 1;

  int signal = 0;
  sigwait(&stop, &signal);
  return 0;
}
