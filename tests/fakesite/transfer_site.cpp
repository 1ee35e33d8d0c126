/*
 * Plays the server side of chunked uploads and of video downloads from one in-memory state.
 * dispatch picks a handler by method and path; the handler locks the state's mutex, looks at the
 * replies and faults a test has preset, and builds its reply from the recorded data. An upload
 * request has to come before its parts, which are looked up by guid in the records it makes. The
 * setters and getters take the same mutex, so a test may change or read the state while requests
 * are running. Queued faults are used up one per exchange, oldest first.
 */
#include "tests/fakesite/transfer_site.h"

#include "tests/fakesite/web_api.h"
#include "tests/fakesite/wire.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace fakesite {

namespace {

// part_upload compares bodies with this boundary byte for byte, so a client using another one is
// refused.
const char kBoundary[] = "---------------------------7b4a6d158c9";
const char kSubmit[] = "\xE4\xB8\x8A\xE4\xBC\xA0";  // "上传" in UTF-8
// The order counts: upload_request compares the sent names with this list position by position.
const char* const kRequestFields[] = {"clientip", "ext", "filename", "gsid", "guid",
                                      "size", "totalmd5", "totalparts", "userid"};

std::string result_reply(const std::string& inner) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Result>" + inner + "</Result>";
}

std::string refusal(int id, const std::string& description) {
  return result_reply("<Status>0</Status><Error><Id>" + std::to_string(id) + "</Id><Description>" +
                      xml_escape(description) + "</Description></Error>");
}

// Escapes the text but not the name, which must be a valid tag already. Nested XML must not pass
// through here, or its brackets would be escaped.
std::string element(const std::string& name, const std::string& text) {
  return "<" + name + ">" + xml_escape(text) + "</" + name + ">";
}

// The value of key in a query or form text, decoded; nullopt when absent.
std::optional<std::string> field(const std::string& text, const std::string& key) {
  std::size_t from = 0;
  // After the last pair from becomes size + 1, which ends the loop.
  while (from <= text.size()) {
    std::size_t end = text.find('&', from);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(from, end - from);
    const std::size_t equals = pair.find('=');
    // The first match wins. A pair without '=' does not count: "md5" alone reads as absent, "md5="
    // as present and empty.
    if (equals != std::string::npos && pair.compare(0, equals, key) == 0 && equals == key.size())
      return form_decode(pair.substr(equals + 1));
    from = end + 1;
  }
  return std::nullopt;
}

// The fields of a form body in the order sent, values as sent (encoded).
std::vector<std::pair<std::string, std::string>> raw_fields(const std::string& body) {
  // Unlike field(), this keeps a pair without '=', with an empty value: "a=1&b" gives (a, 1) and
  // (b, empty). A trailing '&' adds no entry.
  std::vector<std::pair<std::string, std::string>> fields;
  std::size_t from = 0;
  while (from < body.size()) {
    std::size_t end = body.find('&', from);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(from, end - from);
    const std::size_t equals = pair.find('=');
    fields.emplace_back(pair.substr(0, equals), equals == std::string::npos ? "" : pair.substr(equals + 1));
    from = end + 1;
  }
  return fields;
}

std::string list_xml(const std::string& name, const std::vector<video_part>& parts) {
  std::string items;
  for (const video_part& part : parts)
    items += "<item>" + element("url", part.url) + element("duration", part.duration) + "</item>";
  return "<" + name + ">" + items + "</" + name + ">";
}

}  // namespace

std::string md5_hex(const std::string& bytes) { return md5_hex(bytes.data(), bytes.size()); }

// Each digest byte becomes two characters, zero-padded (10 gives "0a"), so the 16 bytes of MD5
// give 32. The buffer of 3 holds the pair and its terminator.
std::string md5_hex(const char* bytes, std::size_t length) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes, length, digest, &size, EVP_md5(), nullptr);
  std::string hex;
  char pair[3];
  for (unsigned int i = 0; i < size; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

// What the handlers and the public members share, guarded by mutex. The handlers declared below
// lock it themselves, and it is not recursive, so call them without holding it; take and shape do
// not lock and need it held.
struct transfer_site::state {
  std::mutex mutex;
  std::uint16_t port = 0;
  std::chrono::milliseconds stall{30000};

  std::map<std::string, std::string> known_files;  // md5 -> video id
  std::optional<std::string> check_reply;
  std::optional<std::string> request_reply;
  // An entry here overrides the progress worked out from the accepted parts.
  std::map<std::string, std::string> held;  // guid -> Progress
  std::string upload_ip = "127.0.0.1";
  std::string upload_port;
  std::map<std::string, upload_record> uploads;
  // The inner map sorts by partindex, which lets assembled() join the parts in file order whatever
  // order they arrived in.
  std::map<std::string, std::map<int, std::string>> stored;  // guid -> accepted parts
  bool keep_parts = true;
  std::map<int, std::vector<transfer_fault>> part_faults;
  std::vector<form_fields> meta_posts;
  std::vector<meta_fault> meta_faults;  // for the next posts, in order

  std::map<std::string, video_streams> videos;
  // The bytes are const and shared; add_segment puts a new string in place instead of changing the
  // old one.
  std::map<std::string, std::shared_ptr<const std::string>> segments;  // name -> bytes
  std::map<std::string, std::string> redirects;  // name -> location
  std::map<std::string, std::vector<transfer_fault>> segment_faults;
  std::map<std::string, std::size_t> segment_gets;

  // Takes the next fault queued under key, if any.
  template <class Key>
  static std::optional<transfer_fault> take(std::map<Key, std::vector<transfer_fault>>& faults, const Key& key) {
    // A used-up list stays in the map empty, so a missing key and an empty list both mean no
    // fault.
    auto found = faults.find(key);
    if (found == faults.end() || found->second.empty()) return std::nullopt;
    const transfer_fault fault = found->second.front();
    found->second.erase(found->second.begin());
    return fault;
  }

  // The reply a fault gives instead of good, or good shaped by it.
  reply shape(std::optional<transfer_fault> fault, reply good) const {
    // Refusals, error statuses and the hang-up discard good; stall, cut and no_length alter it and
    // send it on.
    if (!fault) return good;
    switch (*fault) {
      case transfer_fault::refuse: return reply::text(refusal(100, "part refused"));
      case transfer_fault::error_211: return reply::text(refusal(211, "server busy, send the part again"));
      case transfer_fault::not_found: return reply::text("not found", 404);
      case transfer_fault::server_error: return reply::text("server failed", 500);
      // Only notes the delay in the reply; nothing waits here, where the caller holds the mutex.
      case transfer_fault::stall: good.delay = stall; return good;
      case transfer_fault::cut: {
        // The cut counts from the start of the reply, so the size of its first piece, the head, is
        // added: a head of 120 bytes and a content of 41 give 120 + 20 = 140.
        const std::size_t head = reply_pieces(good, true).front().size();
        good.cut_after = head + good.content().size() / 2;
        return good;
      }
      case transfer_fault::hang_up: return reply::hang_up();
      case transfer_fault::no_length: good.frame = reply::framing::close; return good;
    }
    return good;
  }

  reply check_md5(const request& r);
  reply upload_request(const request& r);
  reply part_upload(const request& r);
  reply video_address(const request& r);
  reply segment(const request& r);
  reply meta_post(const request& r);
};

// A preset reply goes out before the query is even read. Otherwise a digest not in known_files, or
// none at all, is normally answered with "upload needed".
reply transfer_site::state::check_md5(const request& r) {
  std::lock_guard<std::mutex> lock(mutex);
  if (check_reply) return reply::text(*check_reply);
  const std::string md5 = field(r.query, "md5").value_or("");
  const auto known = known_files.find(md5);
  const std::string data =
      known == known_files.end()
          ? element("NecessaryUpload", "true")
          : element("NecessaryUpload", "false") + element("repeatVideoId", known->second);
  return reply::text(xml_reply("<data>" + data + "</data>"));
}

// Validates the form, carries over parts accepted earlier for the same file, replaces the record
// of the guid and tells the client where to send the parts.
reply transfer_site::state::upload_request(const request& r) {
  std::lock_guard<std::mutex> lock(mutex);
  if (request_reply) return reply::text(*request_reply);

  // The fields in name order, every one present, then "submit".
  const auto sent = raw_fields(r.body);
  const std::size_t expected = sizeof kRequestFields / sizeof kRequestFields[0];
  // Comparing by position refuses swapped fields as well as lacking ones: if "ext" comes first,
  // the reply complains about "clientip", which belongs there.
  for (std::size_t i = 0; i < expected; ++i) {
    if (i >= sent.size() || sent[i].first != kRequestFields[i])
      return reply::text(refusal(101, std::string("missing or misplaced field ") + kRequestFields[i]));
  }
  // Exactly ten fields are allowed, so an extra one is refused too. The value of submit is
  // compared as sent, so it has to arrive as raw UTF-8, not percent-encoded.
  if (sent.size() != expected + 1 || sent.back().first != "submit" || sent.back().second != kSubmit)
    return reply::text(refusal(101, "missing or misplaced field submit"));

  upload_record fresh;
  fresh.guid = *field(r.body, "guid");
  fresh.filename = *field(r.body, "filename");
  fresh.ext = *field(r.body, "ext");
  fresh.totalmd5 = *field(r.body, "totalmd5");
  fresh.gsid = *field(r.body, "gsid");
  fresh.userid = *field(r.body, "userid");
  fresh.clientip = *field(r.body, "clientip");
  fresh.totalparts = std::atoi(field(r.body, "totalparts")->c_str());
  fresh.size = std::atoll(field(r.body, "size")->c_str());
  // atoi yields 0 for text that is no number, so that is refused here along with zero and negative
  // counts.
  if (fresh.totalparts <= 0) return reply::text(refusal(101, "bad totalparts"));

  // Parts of the same file that came before are kept, and told.
  std::string progress;
  const auto old = uploads.find(fresh.guid);
  // Parts carry over only if digest and part count both agree; otherwise the same partindex could
  // stand for other bytes.
  if (old != uploads.end() && old->second.totalmd5 == fresh.totalmd5 &&
      old->second.totalparts == fresh.totalparts && !old->second.parts.empty()) {
    fresh.parts = old->second.parts;
    progress.assign(static_cast<std::size_t>(fresh.totalparts), '0');
    // partindex counts from 1 and the text from 0: with 4 parts, of which 1 and 3 are held, the
    // result is "1010".
    for (const auto& part : fresh.parts) progress[static_cast<std::size_t>(part.first - 1)] = '1';
  } else {
    // Bytes left from an earlier file under this guid would otherwise get mixed into assembled().
    stored.erase(fresh.guid);
  }
  // Changes just the text told to the client; the record's parts stay as they are.
  if (const auto hold = held.find(fresh.guid); hold != held.end()) progress = hold->second;
  // The new record starts with rejected at 0, even when parts were carried over.
  uploads[fresh.guid] = fresh;

  const std::string server = element("IP", upload_ip) +
                             element("Port", upload_port.empty() ? std::to_string(port) : upload_port);
  // No progress text means there is nothing to resume, hence Status 1.
  if (progress.empty()) return reply::text(result_reply("<Status>1</Status>" + server));
  return reply::text(result_reply("<Status>2</Status>" + server + element("Progress", progress)));
}

// Checks one part in the order fault, upload, head lines, form, digest, and records it when the
// checks pass. The lock is a unique_lock because it is released while the digest is computed.
reply transfer_site::state::part_upload(const request& r) {
  std::unique_lock<std::mutex> lock(mutex);
  const int index = std::atoi(r.header_value("partindex").c_str());
  // Taken before any check, so a part that is then refused as malformed has still used up its
  // fault.
  const std::optional<transfer_fault> fault = take(part_faults, index);
  const reply accepted = reply::text(result_reply("<Status>1</Status>"));
  // These faults replace the reply, so the part is not recorded and has to be sent again. With
  // stall, cut and no_length the part goes through the checks and is stored, and just the reply to
  // a good part suffers: the client may see a failure for a part the site already has.
  if (fault && *fault != transfer_fault::stall && *fault != transfer_fault::cut &&
      *fault != transfer_fault::no_length)
    return shape(fault, accepted);

  const auto found = uploads.find(r.header_value("guid"));
  if (found == uploads.end()) return reply::text(refusal(102, "no such upload"));
  upload_record& upload = found->second;
  // The userid must equal the one in the upload request, which was recorded decoded.
  if (index < 1 || index > upload.totalparts || r.header_value("userid") != upload.userid) {
    ++upload.rejected;
    return reply::text(refusal(103, "bad part head"));
  }
  // The form's name counts from 0 while the head line counts from 1: partindex 1 of guid "abc" is
  // named "abc0".
  const std::string name = upload.guid + std::to_string(index - 1);
  const std::string opening = std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name +
                              "\";filename=\"" + name + "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
  const std::string closing = std::string("\r\n--") + kBoundary +
                              "\r\nContent-Disposition: form-data; name=\"submit\"\r\n\r\n" + kSubmit + "\r\n--" +
                              kBoundary + "\r\n";
  // The size is tested before the comparisons, so that opening and closing cannot overlap and the
  // subtractions from the body's size cannot wrap below zero.
  const bool framed = r.header_value("Content-Type") == std::string("multipart/form-data; boundary=") + kBoundary &&
                      r.body.size() >= opening.size() + closing.size() &&
                      r.body.compare(0, opening.size(), opening) == 0 &&
                      r.body.compare(r.body.size() - closing.size(), closing.size(), closing) == 0;
  if (!framed) {
    ++upload.rejected;
    return reply::text(refusal(103, "bad part form"));
  }
  // What lies between opening and closing is the part itself; a length of 0 is accepted.
  const std::size_t length = r.body.size() - opening.size() - closing.size();
  // Parts of parallel uploads are digested side by side, outside the lock.
  const std::string guid = upload.guid;
  // Once the lock is open, another upload request may overwrite the record, so the code goes on
  // with the copied guid and looks the upload up again after locking.
  lock.unlock();
  const bool matches = md5_hex(r.body.data() + opening.size(), length) == r.header_value("partmd5");
  lock.lock();
  const auto still = uploads.find(guid);
  if (still == uploads.end()) return reply::text(refusal(102, "no such upload"));
  if (!matches) {
    ++still->second.rejected;
    return reply::text(refusal(211, "partmd5 does not match the part"));
  }
  // A part sent again replaces its earlier entry, so repeats do not add up.
  still->second.parts[index] = length;
  if (keep_parts) stored[guid][index].assign(r.body, opening.size(), length);
  // shape reads the stall time, so the lock is still held here.
  return shape(fault, accepted);
}

// The queried video: "vid", or the <id> of a page address
// "url" = http://<host>/v-<id>.html.
static std::string queried_video(const request& r) {
  // "vid" wins whenever it is present, even if empty; "url" is then not looked at.
  if (const std::optional<std::string> vid = field(r.query, "vid")) return *vid;
  const std::string page = field(r.query, "url").value_or("");
  const std::size_t from = page.rfind("/v-");
  const std::string suffix = ".html";
  if (from == std::string::npos || page.size() < from + 3 + suffix.size() ||
      page.compare(page.size() - suffix.size(), suffix.size(), suffix) != 0)
    return std::string();
  return page.substr(from + 3, page.size() - suffix.size() - from - 3);
}

// Records the post before looking at the faults, so meta_posts() also lists posts that were
// answered with a failure. Values are decoded, names are kept as sent.
reply transfer_site::state::meta_post(const request& r) {
  std::lock_guard<std::mutex> lock(mutex);
  form_fields fields;
  for (const auto& sent : raw_fields(r.body)) fields.emplace_back(sent.first, form_decode(sent.second));
  meta_posts.push_back(fields);
  // Echoes the id from the form back to the client.
  reply accepted = reply::text(xml_reply(element("status", "true") + element("id", form_value(r.body, "id"))));
  if (meta_faults.empty()) return accepted;
  const meta_fault fault = meta_faults.front();
  // One fault is spent per post; once the list is empty, posts succeed again.
  meta_faults.erase(meta_faults.begin());
  switch (fault) {
    case meta_fault::refuse: return reply::text(xml_reply(element("status", "false") + element("msg", "标题重复")));
    case meta_fault::empty: return reply::text("");
    case meta_fault::hang_up: return reply::hang_up();
    case meta_fault::cut: return shape(transfer_fault::cut, accepted);
  }
  return accepted;
}

reply transfer_site::state::video_address(const request& r) {
  std::lock_guard<std::mutex> lock(mutex);
  const auto found = videos.find(queried_video(r));
  // An unknown video is reported inside the XML document; the HTTP status is not set to 404,
  // unlike for an unknown segment.
  if (found == videos.end()) return reply::text(xml_reply(element("code", "404") + element("msg", "no such video")));
  const video_streams& video = found->second;
  std::string data;
  if (video.title) data += element("title", *video.title);
  // The outer videoList wraps the three lists, the first of which has the same name, so a reader
  // has to go one level deeper for the items.
  data += "<videoList>" + list_xml("videoList", video.plain) + list_xml("videoListHD", video.hd) +
          list_xml("videoListSD", video.sd) + "</videoList>";
  return reply::text(xml_reply(element("code", video.code) + element("msg", video.msg) + "<data>" + data + "</data>"));
}

// Counts the request, takes a fault, then tries redirects before segments, so a redirect hides
// bytes stored under the same name.
reply transfer_site::state::segment(const request& r) {
  std::lock_guard<std::mutex> lock(mutex);
  // The name is cut from the target, not from the path dispatch matched, so whatever the target
  // holds after "/media/" belongs to it: "/media/a.flv" gives "a.flv".
  const std::string name = r.target.substr(std::string(media_path).size());
  // Counted before the lookup, so faulted, redirected and not-found requests are included.
  ++segment_gets[name];
  const std::optional<transfer_fault> fault = take(segment_faults, name);
  if (const auto redirect = redirects.find(name); redirect != redirects.end())
    return shape(fault, reply::redirect(redirect->second));
  const auto found = segments.find(name);
  // Sent unshaped: a fault queued for an unknown name is used up without effect.
  if (found == segments.end()) return reply::text("not found", 404);
  return shape(fault, reply::shared(found->second));
}

// Static and given the state instead of the site, so that the server's handler can run without a
// pointer to the transfer_site. Paths must match exactly, except under media_path, where the
// prefix is enough.
reply transfer_site::dispatch(state& site, const request& r) {
  const std::string& p = r.path;
  const bool get = r.method == "GET", post = r.method == "POST";
  if (get && (p == check_path || p == client_check_path)) return site.check_md5(r);
  if (post && p == request_path) return site.upload_request(r);
  if (post && (p == part_path || p == client_part_path)) return site.part_upload(r);
  if (post && p == meta_path) return site.meta_post(r);
  if (get && (p == address_path || p == page_address_path)) return site.video_address(r);
  if (get && p.compare(0, std::string(media_path).size(), media_path) == 0)
    return site.segment(r);
  return reply::text("no handler for " + r.method + " " + r.path, 404);
}

transfer_site::transfer_site() : state_(std::make_shared<state>()) {
  // upload_request names this port in its reply and sees just the state, so the port is copied
  // there.
  state_->port = http_.port();
  http_.record_bodies_up_to(1024 * 1024);
  const std::shared_ptr<state> site = state_;
  // The handler holds its own shared_ptr, so the state lives as long as the handler does.
  http_.on_any([site](const request& r) { return dispatch(*site, r); });
}

// Runs on the caller's thread with the same state. The request does not pass through http_ on the
// way.
reply transfer_site::answer(const request& r) { return dispatch(*state_, r); }

// http_ is declared after state_ and so is destroyed first, while the state its handlers use still
// exists.
transfer_site::~transfer_site() = default;

server& transfer_site::http() { return http_; }
std::uint16_t transfer_site::port() const { return http_.port(); }
std::string transfer_site::base_url() const { return http_.base_url(); }
std::string transfer_site::server_url() const { return http_.url(request_path); }
std::string transfer_site::upload_path() const { return part_path; }
std::string transfer_site::check_md5_url() const { return http_.url(std::string(check_path) + "?md5=#"); }
std::string transfer_site::video_address_url() const { return http_.url(std::string(address_path) + "?vid=#"); }

// Replaces the text between the first "<upmeta><url>" and the next "</url>". The two opening tags
// must stand together without white space, or the table comes back unchanged. In
// "<upmeta><url>old</url>" from is 13 and the three characters "old" are replaced.
std::string transfer_site::with_upload_address(std::string urlconfig) const {
  const std::string open = "<upmeta><url>";
  const std::size_t at = urlconfig.find(open);
  if (at == std::string::npos) return urlconfig;
  const std::size_t from = at + open.size();
  urlconfig.replace(from, urlconfig.find("</url>", from) - from, server_url());
  return urlconfig;
}

void transfer_site::set_known_file(const std::string& md5, const std::string& video_id) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->known_files[md5] = video_id;
}

void transfer_site::set_check_reply(std::optional<std::string> body) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->check_reply = std::move(body);
}

void transfer_site::set_request_reply(std::optional<std::string> body) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->request_reply = std::move(body);
}

// The text is sent as given, without a check against the part count, and stays in force for later
// requests of the guid.
void transfer_site::hold_parts(const std::string& guid, const std::string& progress) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->held[guid] = progress;
}

// An empty port means this server's own port; the ip has no such fallback.
void transfer_site::set_upload_server(const std::string& ip, const std::string& port) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->upload_ip = ip;
  state_->upload_port = port;
}

// Affects parts accepted from now on; bytes stored earlier stay.
void transfer_site::set_keep_parts(bool keep) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->keep_parts = keep;
}

// Appends to the queue, so calls add up: stall twice, then cut once, makes the next three sends of
// the part stall, stall and be cut. times must not be negative, as the cast would turn it into a
// huge count.
void transfer_site::fault_part(int partindex, transfer_fault fault, int times) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->part_faults[partindex].insert(state_->part_faults[partindex].end(), static_cast<std::size_t>(times), fault);
}

// The other server's handler shares ownership of the state, so it stays usable after this site is
// gone.
void transfer_site::answer_md5_check_on(server& other) {
  const std::shared_ptr<state> site = state_;
  other.on("GET", client_check_path, [site](const request& r) { return site->check_md5(r); });
}

void transfer_site::fault_meta(meta_fault fault, int times) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->meta_faults.insert(state_->meta_faults.end(), static_cast<std::size_t>(times), fault);
}

std::vector<form_fields> transfer_site::meta_posts() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->meta_posts;
}

// Returns a copy taken under the lock, so it does not change as further parts arrive.
std::optional<upload_record> transfer_site::upload(const std::string& guid) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  const auto found = state_->uploads.find(guid);
  if (found == state_->uploads.end()) return std::nullopt;
  return found->second;
}

// Joins what is there without marking gaps: with parts 1 and 3 stored, the bytes of 3 follow those
// of 1 directly. Compare the record's parts with totalparts to know whether the file is complete.
std::string transfer_site::assembled(const std::string& guid) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  std::string whole;
  const auto found = state_->stored.find(guid);
  if (found == state_->stored.end()) return whole;
  // Adds up the sizes first, so the string is allocated once.
  std::size_t size = 0;
  for (const auto& part : found->second) size += part.second.size();
  whole.reserve(size);
  for (const auto& part : found->second) whole += part.second;
  return whole;
}

void transfer_site::add_video(const std::string& vid, video_streams streams) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->videos[vid] = std::move(streams);
}

std::string transfer_site::add_segment(const std::string& name, std::string bytes) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->segments[name] = std::make_shared<const std::string>(std::move(bytes));
  return segment_url(name);
}

// The location is stored as given and need not point to this server.
std::string transfer_site::add_redirect(const std::string& name, const std::string& location) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->redirects[name] = location;
  return segment_url(name);
}

std::string transfer_site::segment_url(const std::string& name) const { return http_.url(media_path + name); }

void transfer_site::fault_segment(const std::string& name, transfer_fault fault, int times) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->segment_faults[name].insert(state_->segment_faults[name].end(), static_cast<std::size_t>(times), fault);
}

// Uses find, as operator[] would insert an entry and is not available on a const map.
std::size_t transfer_site::segment_requests(const std::string& name) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  const auto found = state_->segment_gets.find(name);
  return found == state_->segment_gets.end() ? 0 : found->second;
}

// The time is read when a stall fault shapes its reply, so replies already shaped keep the earlier
// one.
void transfer_site::set_stall_time(std::chrono::milliseconds stall) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->stall = stall;
}

}  // namespace fakesite
