// fakesite::transfer_site: the site's transfer servers as the engine talks to
// them, on one fakesite::server of 127.0.0.1.
//
// Uploads:
// - the MD5 check, GET check_md5_url() with the file's digest: "root/data/
//   NecessaryUpload" "true", or "false" with "repeatVideoId" for a file made
//   known with set_known_file;
// - the upload request, a form POST to server_url(): every field is checked
//   (guid, filename, ext, totalparts, totalmd5, size, gsid, userid, clientip,
//   then "submit" = "上传"), decoded and recorded as an upload; the "Result"
//   reply names this server as the upload server (Status 1), or, when parts
//   of the same file (same guid, digest and part count) were accepted before
//   or hold_parts says so, Status 2 with the Progress text ('1' per part held);
//   a request that lacks a field is refused (Status 0, Error Id 101);
// - part uploads, multipart POSTs to base + upload_path(): the head lines
//   guid, partindex (from 1), partmd5 and userid, the exact multipart body
//   (file field named guid + index from 0, then "submit"), and the part's MD5
//   are checked; a good part is stored (Status 1), a part whose digest does
//   not match is refused with Error Id 211, a malformed one with 103, a part
//   of an unknown guid with 102.
// The upload controller's addresses (additive to the above):
// - the MD5 check also at client_check_path, of this server and of any other
//   server handed to answer_md5_check_on (the client's template names the
//   web-API host);
// - part uploads also at client_part_path;
// - the post of an upload's descriptive data, a form POST to meta_path:
//   its fields are recorded (meta_posts) and it answers a document whose
//   status is "true", or as fault_meta asks: a refusal without "true", an
//   empty body, a hang-up without reply, a reply cut halfway.
// Downloads:
// - the video-address query, GET video_address_url() with the video id:
//   "root/data/title" and the three lists of part URLs of add_video, or
//   "root/code" and "root/msg" for an unknown video; the same query at
//   page_address_path names the video by its page address, the "url" field
//   http://<host>/v-<id>.html, as the client's template sends it;
// - part files at /media/<name> (add_segment), with 302 redirects
//   (add_redirect); probes and downloads are both plain GETs.
// Faults: fault_part and fault_segment make the next `times` exchanges of a
// part (by partindex) or segment fail as asked: refused, 211, 404, 500, a
// stall of stall_time before the reply, a connection cut in the middle of the
// reply, a hang-up without reply, or a body without Content-Length.
//
// Every request is recorded by http() (bodies up to 1 MiB).
//
// Threads: the handlers run on the server's threads; every member may be
// called from any thread. The destructor stops the server.
#pragma once

#include "tests/fakesite/fakesite.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fakesite {

enum class transfer_fault {
  refuse,        // part upload: Status 0, Error Id 100 (not worth retrying)
  error_211,     // part upload: Status 0, Error Id 211 (worth retrying)
  not_found,     // a 404 reply
  server_error,  // a 500 reply
  stall,         // the reply waits stall_time before its first byte
  cut,           // the connection closes halfway through the reply's body
  hang_up,       // the connection closes without any reply
  no_length,     // no Content-Length: the body ends when the server closes
};

// One upload as the site received its request and parts.
struct upload_record {
  std::string guid;
  std::string filename;  // decoded
  std::string ext;
  std::string totalmd5;
  std::string gsid;
  std::string userid;
  std::string clientip;
  int totalparts = 0;
  std::int64_t size = 0;
  std::map<int, std::size_t> parts;  // sizes of the accepted parts by partindex (from 1)
  int rejected = 0;                  // parts refused for their digest or form
};

// How the post of an upload's descriptive data fails.
enum class meta_fault {
  refuse,   // a document without "true"
  empty,    // a 200 reply with an empty body
  hang_up,  // the connection closes without any reply
  cut,      // the connection closes halfway through the reply's body
};

// The fields of one form post in the order sent, values decoded.
using form_fields = std::vector<std::pair<std::string, std::string>>;

// One part of a video as the address query lists it.
struct video_part {
  std::string url;
  std::string duration;
};

struct video_streams {
  std::optional<std::string> title;  // absent: the reply has no title
  std::vector<video_part> sd;
  std::vector<video_part> hd;
  std::vector<video_part> plain;
  std::string code = "0";
  std::string msg = "ok";
};

class transfer_site {
 public:
  static constexpr const char* request_path = "/upload/request";
  static constexpr const char* part_path = "/upload/part";
  static constexpr const char* check_path = "/upload/checkmd5";
  static constexpr const char* address_path = "/video/address";
  static constexpr const char* page_address_path = "/video/getvideoaddress";
  static constexpr const char* media_path = "/media/";
  static constexpr const char* client_check_path = "/video/checkVideo";
  static constexpr const char* client_part_path = "/VEK_UP/upload";
  static constexpr const char* meta_path = "/VEK_UP/clientupload.jsp";

  transfer_site();
  ~transfer_site();
  transfer_site(const transfer_site&) = delete;
  transfer_site& operator=(const transfer_site&) = delete;

  server& http();
  // Answers a request of one of the paths above as this site's server does
  // (a faked site whose web-API host also takes the transfer paths, as the
  // client's templates expect, hands them here).
  reply answer(const request& r);
  std::uint16_t port() const;
  std::string base_url() const;

  // The engine's configuration for this site.
  std::string server_url() const;         // base + request_path
  std::string upload_path() const;        // part_path
  std::string check_md5_url() const;      // base + check_path + "?md5=#"
  std::string video_address_url() const;  // base + address_path + "?vid=#"
  // A URL table (the web API's urlconfig) whose upload address (upmeta) is
  // server_url(): the upload controller's engine then uploads here.
  std::string with_upload_address(std::string urlconfig) const;

  // -- uploads --
  void set_known_file(const std::string& md5, const std::string& video_id);
  // The MD5 check or the upload request answers these bytes (as a 200 reply
  // body) instead; an empty optional goes back to the protocol's answers.
  void set_check_reply(std::optional<std::string> body);
  void set_request_reply(std::optional<std::string> body);
  // The upload request of this guid answers Status 2 with this Progress.
  void hold_parts(const std::string& guid, const std::string& progress);
  // The upload request names this server (IP and Port) instead of itself.
  void set_upload_server(const std::string& ip, const std::string& port);
  void fault_part(int partindex, transfer_fault fault, int times = 1);
  // Whether accepted parts keep their bytes for assembled() (the default);
  // uploads of gigabytes turn it off and keep only the sizes.
  void set_keep_parts(bool keep);

  // -- the upload controller's addresses --
  // `other` answers the MD5 check at client_check_path from this site's state.
  void answer_md5_check_on(server& other);
  void fault_meta(meta_fault fault, int times = 1);
  // Every descriptive-data post received so far, oldest first.
  std::vector<form_fields> meta_posts() const;

  std::optional<upload_record> upload(const std::string& guid) const;
  // The accepted parts of the upload in partindex order.
  std::string assembled(const std::string& guid) const;

  // -- downloads --
  void add_video(const std::string& vid, video_streams streams);
  // Serves bytes at media_path + name; returns its URL.
  std::string add_segment(const std::string& name, std::string bytes);
  // media_path + name answers 302 to location; returns its URL.
  std::string add_redirect(const std::string& name, const std::string& location);
  // The URL media_path + name would have.
  std::string segment_url(const std::string& name) const;
  void fault_segment(const std::string& name, transfer_fault fault, int times = 1);
  // GETs of media_path + name received so far.
  std::size_t segment_requests(const std::string& name) const;

  // How long a stall fault waits (default 30 s, ended early by the destructor).
  void set_stall_time(std::chrono::milliseconds stall);

 private:
  struct state;
  static reply dispatch(state& site, const request& r);
  std::shared_ptr<state> state_;
  server http_;
};

// The MD5 digest of bytes as 32 lower-case hexadecimal characters.
std::string md5_hex(const std::string& bytes);
std::string md5_hex(const char* bytes, std::size_t length);

}  // namespace fakesite
