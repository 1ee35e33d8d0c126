/*
 * Runs two local listeners that answer a client's API calls from in-memory content, so that a test
 * can set up data and faults and then check what the client sent. A request first passes through a
 * wrapper that takes the content's lock and applies the faults of its path, then reaches a handler
 * that reads form fields and builds an XML or JSON reply; a few paths have fixed replies instead.
 * Setters change the same content under the same lock, so a change shows from the next handled
 * request on. The destructor has to wake stalled handlers before the listeners go.
 */
#include "tests/fakesite/web_api.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <set>
#include <sstream>
#include <utility>

namespace fakesite {

// The state shared between the test's calls and the handlers. Both web_api and the handlers hold
// it by shared_ptr, so it lives until the last of them is gone. Everything below the lock is read
// and written with the lock held, except while the constructor fills it.
struct site_content {
  mutable std::mutex lock;
  std::string image_base;  // URL of /images/ on the plain listener
  std::string site_host;
  std::vector<video> videos;
  std::vector<album> albums;
  std::vector<category> categories;
  std::vector<activity> activities;
  std::vector<comment> comments;
  std::vector<topic> topics;
  account user;
  std::vector<std::string> sensitive_words;
  std::map<std::string, std::string> images;
  reply update = reply::text(xml_reply("<status>false</status>"));
  std::chrono::milliseconds image_delay{0};
  unsigned channel_count = 0;
  // The faults by path: refusals left (web_api::forever: no end), empty
  // replies, stalls; stall_ended wakes the stalled handlers.
  std::map<std::string, int> refusals;
  std::set<std::string> empties;
  std::set<std::string> stalls;
  // Handlers blocked now, by path. It is kept apart from stalls because a handler still counts
  // here after its switch has gone off, until it has woken up.
  std::map<std::string, std::size_t> waiting;
  std::condition_variable stall_ended;
  // Ends every stall whatever the switches say; set once, by the destructor.
  bool stopping = false;
};

namespace {

// Escapes the text but not the name. Nested elements therefore have to be concatenated around el,
// as passing markup through it would turn the markup into plain text.
std::string el(const std::string& name, const std::string& text) {
  return "<" + name + ">" + xml_escape(text) + "</" + name + ">";
}

// Counts of type std::size_t are turned into text or cast by the callers, since passing them here
// would narrow them silently.
std::string el(const std::string& name, unsigned number) { return el(name, std::to_string(number)); }

// An absent key and an empty value both give the fallback. Text that is no number gives 0 from
// atoi, which the paging code then raises to 1.
int form_int(const std::string& body, const std::string& key, int fallback) {
  const std::string text = form_value(body, key);
  if (text.empty()) return fallback;
  return std::atoi(text.c_str());
}

// The slice of a list that a paged request asks for, and the paging counts.
struct page {
  std::size_t first = 0;
  std::size_t count = 0;
  int number = 1;
  int size = 20;
  int total_pages = 0;
};

// With 45 items, pagenum 3 and pagesize 20, total_pages is (45 + 19) / 20 = 3, first is 40 and
// count is 5. Page 4 gives first 45 and count 0, an empty page rather than an error. An empty list
// has 0 pages.
page page_of(const std::string& body, std::size_t total) {
  page p;
  // The lower bound of 1 keeps number - 1 from going negative before it becomes an unsigned
  // offset; the same bound on size prevents a division by zero.
  p.number = std::max(1, form_int(body, "pagenum", 1));
  p.size = std::max(1, form_int(body, "pagesize", 20));
  p.total_pages = static_cast<int>((total + p.size - 1) / p.size);
  // Capping the start at total keeps the subtraction on the next line from wrapping around.
  p.first = std::min(total, static_cast<std::size_t>(p.number - 1) * p.size);
  p.count = std::min(total - p.first, static_cast<std::size_t>(p.size));
  return p;
}

// The page number and size sent back are the ones page_of settled on, so a request for page 0 is
// told it got page 1.
std::string paging(std::size_t total, const page& p, bool with_page_numbers) {
  std::string out = el("total", std::to_string(total)) + el("totalpages", std::to_string(p.total_pages));
  if (with_page_numbers)
    out += el("currentpage", std::to_string(p.number)) + el("pagesize", std::to_string(p.size));
  return out;
}

// The thumbnail is sent as a full address made from image_base and the file name, so fetching it
// leads back to the image handler.
std::string video_item(const video& v, const std::string& image_base) {
  return "<video>" + el("uuid", v.uuid) + el("title", v.title) + el("thumbpath", image_base + v.image) +
         el("username", v.username) + el("playcount", v.playcount) + el("commentcount", v.commentcount) +
         el("timespan", v.timespan) + el("bitdefault", v.bitdefault) + "</video>\n";
}

std::string album_item(const album& a, const std::string& image_base) {
  return "<album>" + el("albumid", a.albumid) + el("name", a.name) + el("imgurl", image_base + a.image) +
         el("username", a.username) + el("playcount", a.playcount) + el("commentcount", a.commentcount) +
         el("videocount", static_cast<unsigned>(a.videos.size())) + "</album>\n";
}

// Fields that video has no member for are sent empty or with fixed values, so they stay the same
// whatever a test puts in.
std::string my_video_item(const video& v, const std::string& image_base) {
  return "<video>" + el("uuid", v.uuid) + el("title", v.title) + el("playlink", "") + el("playswf", "") +
         el("thumbpath", image_base + v.image) + el("description", v.description) + el("tags", v.tags) +
         el("timespan", v.timespan) + el("bitdefault", v.bitdefault) + el("uploadtime", "2013-11-05 14:30:12") +
         el("userid", "") + el("username", v.username) + el("headpic", "") + el("userspace", "") +
         el("categoryid", "1") + el("categoryname", "") + el("playcount", v.playcount) +
         el("commentcount", v.commentcount) + el("favcount", "0") + el("upcount", "0") + el("downcount", "0") +
         el("privacy", "public") + el("approvestatus", v.approvestatus) + el("isoriginal", "1") + "</video>\n";
}

// The page must come from page_of with the size of this same list: the loop indexes without a
// check of its own. A count of 0 gives a "data" element without items.
template <class Item, class Write>
std::string items_of(const std::vector<Item>& items, const page& p, Write write) {
  std::string data = "<data>\n";
  for (std::size_t i = p.first; i < p.first + p.count; ++i) data += write(items[i]);
  return data + "</data>";
}

std::string stream_list(const std::string& name, const std::vector<stream_part>& parts) {
  std::string out = "<" + name + ">";
  for (const stream_part& s : parts) out += "<item>" + el("url", s.url) + el("duration", s.duration) + "</item>";
  return out + "</" + name + ">";
}

// The stream lists a video has; a list without parts is left out.
std::string stream_lists(const video& v) {
  std::string out;
  if (!v.sd.empty()) out += stream_list("videoList", v.sd);
  if (!v.hd.empty()) out += stream_list("videoListHD", v.hd);
  if (!v.shd.empty()) out += stream_list("videoListSHD", v.shd);
  return out;
}

// Returns the first match when uuids repeat. The pointer leads into the vector itself, so it holds
// only while the lock is kept and the vector is not changed.
const video* find_video(const std::vector<video>& videos, const std::string& uuid) {
  for (const video& v : videos)
    if (v.uuid == uuid) return &v;
  return nullptr;
}

// An empty word is refused first because find would report it at position 0 of every text, and one
// empty entry would then forbid everything.
bool contains(const std::string& text, const std::string& word) {
  return !word.empty() && text.find(word) != std::string::npos;
}

reply status_only(const std::string& status) { return reply::text(xml_reply(el("status", status))); }

// ---- handlers: each reads the content under its lock ----

reply recommend(const site_content& c, const request& r) {
  const page p = page_of(r.body, c.videos.size());
  return reply::text(xml_reply(el("status", "success") + paging(c.videos.size(), p, false) +
                               items_of(c.videos, p, [&c](const video& v) { return video_item(v, c.image_base); })));
}

reply hot_albums(const site_content& c, const request& r) {
  const page p = page_of(r.body, c.albums.size());
  return reply::text(xml_reply(el("status", "success") + paging(c.albums.size(), p, true) +
                               items_of(c.albums, p, [&c](const album& a) { return album_item(a, c.image_base); })));
}

// Pages through the album's own copies of its videos. Updates, deletions and set_videos change the
// main list alone and do not show here. An unknown albumid is answered with status "false".
reply album_videos(const site_content& c, const request& r) {
  const std::string id = form_value(r.body, "albumid");
  for (const album& a : c.albums) {
    if (a.albumid != id) continue;
    const page p = page_of(r.body, a.videos.size());
    return reply::text(xml_reply(el("status", "success") + paging(a.videos.size(), p, false) +
                                 items_of(a.videos, p, [&c](const video& v) { return video_item(v, c.image_base); })));
  }
  return status_only("false");
}

// Filters both lists whatever "range" says, because the reply carries both counts; "range" only
// picks the list that is paged. Matching is by exact bytes: with the default content "News" finds
// one album but no video, as the title "Evening news" has a small n. An empty keyword matches
// everything.
reply search(const site_content& c, const request& r) {
  const std::string keyword = form_value(r.body, "keyword");
  std::vector<video> videos;
  for (const video& v : c.videos)
    if (v.title.find(keyword) != std::string::npos) videos.push_back(v);
  std::vector<album> albums;
  for (const album& a : c.albums)
    if (a.name.find(keyword) != std::string::npos) albums.push_back(a);
  // A missing or different range means videos.
  const bool want_albums = form_value(r.body, "range") == "album";
  const std::size_t total = want_albums ? albums.size() : videos.size();
  const page p = page_of(r.body, total);
  const std::string counts = el("album", std::to_string(albums.size())) + el("video", std::to_string(videos.size())) +
                             el("channel", c.channel_count) + el("show_type", want_albums ? "album" : "video");
  const std::string data =
      want_albums ? items_of(albums, p, [&c](const album& a) { return album_item(a, c.image_base); })
                  : items_of(videos, p, [&c](const video& v) { return video_item(v, c.image_base); });
  return reply::text(xml_reply(el("status", "success") + counts + paging(total, p, true) + data));
}

// The three approval totals are counted over all videos before the filter, while "total" and the
// pages follow the filter. With the default content, approve_status "pass" gives a total of 1, and
// each of the three approval totals is 1 as well.
reply my_videos(const site_content& c, const request& r) {
  if (form_value(r.body, "access_token") != c.user.access_token) return status_only("false");
  const std::string wanted = form_value(r.body, "approve_status");
  std::vector<video> videos;
  std::size_t approved = 0, rejected = 0, none = 0;
  for (const video& v : c.videos) {
    // Each comparison adds 0 or 1. A status other than these three is in none of the totals but
    // can still be listed.
    approved += v.approvestatus == "pass";
    rejected += v.approvestatus == "rejected";
    none += v.approvestatus == "none";
    if (wanted.empty() || v.approvestatus == wanted) videos.push_back(v);
  }
  const page p = page_of(r.body, videos.size());
  return reply::text(xml_reply(
      el("status", "success") + paging(videos.size(), p, true) + el("approvedtotal", std::to_string(approved)) +
      el("rejectedtotal", std::to_string(rejected)) + el("nonetotal", std::to_string(none)) +
      el("lastupdate", "2013-11-05 14:30:12") +
      items_of(videos, p, [&c](const video& v) { return my_video_item(v, c.image_base); })));
}

// The user's video named by "uuid" when the access token is the user's.
video* owned_video(site_content& c, const request& r) {
  if (form_value(r.body, "access_token") != c.user.access_token) return nullptr;
  // Dropping const is allowed here because the content was passed in as non-const; find_video
  // merely returns a const pointer. A wrong token and an unknown uuid both end in nullptr, so
  // callers cannot tell them apart.
  return const_cast<video*>(find_video(c.videos, form_value(r.body, "uuid")));
}

// Overwrites all three texts each time: a key left out of the form reads as "" and clears its
// field. The copies inside albums keep their old texts.
reply update_video(site_content& c, const request& r) {
  video* v = owned_video(c, r);
  if (!v) return status_only("unsuccessful");
  v->title = form_value(r.body, "title");
  v->description = form_value(r.body, "description");
  v->tags = form_value(r.body, "tags");
  return status_only("success");
}

reply delete_video(site_content& c, const request& r) {
  const video* v = owned_video(c, r);
  if (!v) return status_only("unsuccessful");
  // The distance from the start of the vector's storage turns the pointer into an index, for
  // example 1 for the second video. After the erase v must not be used any more.
  c.videos.erase(c.videos.begin() + (v - c.videos.data()));
  return status_only("success");
}

// Sends the whole list without paging and ignores the request's fields.
reply categories(const site_content& c, const request&) {
  std::string data = "<data>\n";
  for (const category& k : c.categories) data += "<category>" + el("id", k.id) + el("name", k.name) + "</category>\n";
  return reply::text(xml_reply(el("status", "success") + data + "</data>"));
}

reply activities(const site_content& c, const request&) {
  std::string data = "<data>\n";
  for (const activity& a : c.activities)
    data += "<activity>" + el("appkey", a.appkey) + el("name", a.name) + el("event_id", a.event_id) + "</activity>\n";
  return reply::text(xml_reply(el("status", "success") + data + "</data>"));
}

// Checks the user id alone and no access token. The name sent is display_name, not the sign-in
// name, and the counts are fixed, so "videocount" does not follow set_videos.
reply user_info(const site_content& c, const request& r) {
  if (form_value(r.body, "userid") != c.user.user_id) return status_only("false");
  return reply::text(xml_reply(
      el("status", "success") + "<data>" + el("userid", c.user.user_id) + el("username", c.user.display_name) +
      el("headpic", c.image_base + "head.jpg") + el("userspace", "http://" + c.site_host + "/u/" + c.user.user_id) +
      el("categoryid", "1") + el("updatetime", "2013-11-05T14:30:12") + el("videocount", "3") +
      el("playlistcount", "1") + el("viewcount", "100") + el("commentcount", "2") + el("favcount", "0") +
      el("subscriptioncount", "0") + "</data>"));
}

// The fields are joined with line feeds so that a word cannot be found across two of them: a
// description ending in "forbidden" before a title starting with "word" is still "ok".
reply sensitive_check(const site_content& c, const request& r) {
  const std::string text =
      form_value(r.body, "description") + "\n" + form_value(r.body, "title") + "\n" + form_value(r.body, "tags");
  for (const std::string& word : c.sensitive_words)
    if (contains(text, word)) return status_only("forbidden");
  return status_only("ok");
}

// The page address the client sends: http://<site host>/v-<id>.html, encoded.
reply down_info(const site_content& c, const request& r) {
  const std::string address = form_value(r.body, "url");
  const std::string prefix = "http://" + c.site_host + "/v-";
  const std::string suffix = ".html";
  // The length is tested first, and strictly, so that the prefix and suffix cannot overlap, the
  // subtraction cannot wrap around, and at least one character is left for the id.
  const bool well_formed = address.size() > prefix.size() + suffix.size() && address.rfind(prefix, 0) == 0 &&
                           address.compare(address.size() - suffix.size(), suffix.size(), suffix) == 0;
  // Cuts out what lies between prefix and suffix: "/v-v1.html" after the host gives "v1".
  const video* v = well_formed ? find_video(c.videos, address.substr(prefix.size(),
                                                                     address.size() - prefix.size() - suffix.size()))
                               : nullptr;
  if (!v) return status_only("false");
  // The stream lists sit inside an outer "videoList", and the list of sd parts has that same name,
  // so the name occurs at two levels here. In play_info the lists stand directly in "item".
  return reply::text(xml_reply(
      el("status", "success") + "<data>" + el("videoId", v->uuid) + el("title", v->title) + el("videoType", "1") +
      el("userId", "7") + el("userName", v->username) + el("categoryId", "1") +
      el("imagePath", c.image_base + v->image) + el("timeSpan", v->timespan) +
      el("uploadTime", "2013-11-05T14:30:12") + el("description", v->description) + el("tags", v->tags) +
      "<videoList>" + stream_lists(*v) + "</videoList></data>"));
}

// Takes the bare id in "videoId", where down_info takes a whole page address.
reply play_info(const site_content& c, const request& r) {
  const video* v = find_video(c.videos, form_value(r.body, "videoId"));
  if (!v) return status_only("false");
  return reply::text(xml_reply(
      el("status", "success") + "<data><item>" + el("videoId", v->uuid) + el("title", v->title) +
      el("imagePath", c.image_base + v->image) + el("timeSpan", v->timespan) +
      el("uploadTime", "2013-11-05 14:30:12") + el("userId", "7") + el("videoDetailInfo", v->description) +
      el("videoTags", v->tags) + el("inner_code", "in-" + v->uuid) + el("outer_code", "out-" + v->uuid) +
      el("playCount", v->playcount) + el("commentCount", v->commentcount) + el("userName", v->username) +
      el("ip", "127.0.0.1") + el("isLogin", "false") + stream_lists(*v) + "</item></data>"));
}

// Differs from the other lists: the user is matched by "email", the page key is "page", the page
// size is fixed at 20, and there is no status element. An unknown user gets a total of 0 and no
// lists.
reply my_comments(const site_content& c, const request& r) {
  if (form_value(r.body, "email") != c.user.username) return reply::text(xml_reply(el("total", "0")));
  const int number = std::max(1, form_int(r.body, "page", 1));
  const std::size_t per_page = 20;
  // Page 2 of 45 comments covers the indexes 20 to 39; a page past the end has first equal to last
  // and sends no comments.
  const std::size_t first = std::min(c.comments.size(), (number - 1) * per_page);
  const std::size_t last = std::min(c.comments.size(), first + per_page);
  std::string out = el("total", std::to_string(c.comments.size())) + "<content>\n";
  for (std::size_t i = first; i < last; ++i) {
    const comment& k = c.comments[i];
    out += "<comment>" + el("tid", k.tid) + el("content", k.content) + el("pubdate", k.pubdate) +
           el("uname", k.uname) + el("uid", k.uid) + "</comment>\n";
  }
  out += "</content><topic>\n";
  // Topics are not paged: all of them go out with each page, so a comment's tid can be looked up
  // on whichever page it appears.
  for (const topic& t : c.topics)
    out += "<topic>" + el("tid", t.tid) + el("title", t.title) + el("itemid", t.itemid) + el("itemurl", t.itemurl) +
           "</topic>\n";
  return reply::text(xml_reply(out + "</topic>"));
}

// A wrong grant type, name or password gets the same error with code 400. The token and user id go
// into the JSON without escaping, so an account set by a test needs a token free of quotes and
// backslashes.
reply token(const site_content& c, const request& r) {
  if (form_value(r.body, "grant_type") != "password" || form_value(r.body, "username") != c.user.username ||
      form_value(r.body, "password") != c.user.password)
    return reply::text("{\"error\":\"invalid_grant\",\"error_description\":\"wrong name or password\"}", 400);
  return reply::text("{\"access_token\":\"" + c.user.access_token + "\",\"expires_in\":86400,\"user_id\":" +
                     c.user.user_id + "}");
}

// Registered through on_any, so it also has to turn away what is not an image request, with a 404.
reply image(const site_content& c, const request& r) {
  const std::string prefix = web_api::images_path;
  if (r.method != "GET" || r.path.rfind(prefix, 0) != 0) return reply::text("not found", 404);
  const auto found = c.images.find(r.path.substr(prefix.size()));
  if (found == c.images.end()) return reply::text("not found", 404);
  reply answer = reply::text(found->second).with_header("Content-Type", "image/jpeg");
  // The delay travels with the reply instead of being slept here, where the content's lock is held
  // and other handlers and setters would have to wait too.
  answer.delay = c.image_delay;
  return answer;
}

// Runs in the constructor before the handlers are registered, which is why it takes no lock.
void fill_defaults(site_content& c) {
  video v1;
  v1.uuid = "v1";
  v1.title = "晨光 morning";
  v1.username = "alice";
  v1.image = "v1.jpg";
  v1.playcount = 120;
  v1.commentcount = 3;
  v1.timespan = 95;
  v1.bitdefault = "Hd";
  v1.description = "first video";
  v1.tags = "morning";
  // The durations of the parts, 50 and 45, add up to the timespan of 95.
  v1.sd = {{"http://127.0.0.1/parts/v1-0.flv", "50"}, {"http://127.0.0.1/parts/v1-1.flv", "45"}};
  v1.hd = {{"http://127.0.0.1/parts/v1-hd.flv", "95"}};
  // Starts as a copy of v1, so whatever is not set again below is inherited; the same goes for v3,
  // which keeps the hd list. A new field given to v1 shows up in all three.
  video v2 = v1;
  v2.uuid = "v2";
  v2.title = "River walk";
  v2.image = "v2.png";
  v2.approvestatus = "none";
  v2.hd.clear();
  video v3 = v1;
  v3.uuid = "v3";
  v3.title = "Evening news";
  v3.image = "v3.jpg";
  v3.approvestatus = "rejected";
  v3.shd = {{"http://127.0.0.1/parts/v3-shd.flv", "95"}};
  c.videos = {v1, v2, v3};

  album a1;
  a1.albumid = "a1";
  a1.name = "Travel";
  a1.username = "alice";
  a1.image = "a1.jpg";
  a1.playcount = 300;
  a1.commentcount = 4;
  // These are copies, so later changes to the main list do not reach them.
  a1.videos = {v1, v2};
  album a2 = a1;
  a2.albumid = "a2";
  a2.name = "News";
  a2.image = "a2.jpg";
  a2.videos = {v3};
  c.albums = {a1, a2};

  c.categories = {{"7", "娱乐"}, {"9", "Sports"}};
  c.activities = {{"key-1", "Summer contest", "ev-1"}, {"key-2", "冬季", "ev-2"}};
  c.comments = {{"5", "Nice!", "2013-11-05 14:30", "bob", "u5"}, {"8", "好", "2013-11-06 09:00", "carol", "u8"}};
  c.topics = {{"5", "晨光 morning", "v1", "http://127.0.0.1/v-v1.html"}};
  // The password contains characters that have a meaning in form encoding, so signing in succeeds
  // only if the client encodes them.
  c.user = {"user_1@example.com", "p&ss+w%rd=1", "token-0123456789", "123", "Tester"};
  c.sensitive_words = {"forbiddenword"};
  // One image for each file name used above, plus the head picture that user_info points to.
  for (const char* name : {"v1.jpg", "v2.png", "v3.jpg", "a1.jpg", "a2.jpg", "head.jpg"}) c.images[name] = image_bytes(name);
}

}  // namespace

web_api::web_api() : content_(std::make_shared<site_content>()), http_(server::security::plain), https_(server::security::tls) {
  fill_defaults(*content_);
  // Handlers get the content and not the web_api object, so the addresses they need are stored as
  // text once the listener can tell them.
  content_->image_base = http_.url(images_path);
  content_->site_host = site_host();

  // Each handler takes the lock and reads the content it shares with the
  // test, after the faults of its path.
  const std::shared_ptr<site_content> c = content_;
  // Wraps a handler with the lock and the faults. The lambdas capture the shared_ptr and not this,
  // so they keep the content alive themselves.
  auto serve = [c](auto answer) {
    return [c, answer](const request& r) {
      // Held until the answer is built, except while waiting below. The mutex is not recursive, so
      // a handler must not call a web_api member that locks it.
      std::unique_lock<std::mutex> hold(c->lock);
      if (c->stalls.count(r.path)) {
        // Counted before the wait gives up the lock, so a test that sees the request through
        // stalled() knows it is really waiting.
        ++c->waiting[r.path];
        // Waiting releases the lock, so setters and other requests go on meanwhile. The condition
        // is tested again at each wake-up because one notification reaches the handlers of all
        // paths.
        c->stall_ended.wait(hold, [&] { return c->stopping || !c->stalls.count(r.path); });
        --c->waiting[r.path];
      }
      // Looked up after the stall, so a refusal set while a request was waiting still applies to
      // it.
      const auto refusal = c->refusals.find(r.path);
      if (refusal != c->refusals.end() && refusal->second != 0) {
        // A negative count is never lowered and so has no end. With 2, two requests are hung up
        // on, the count reaches 0, and the third is answered.
        if (refusal->second > 0) --refusal->second;
        return reply::hang_up();
      }
      if (c->empties.count(r.path)) return reply::text(xml_reply(""));
      return answer(*c, r);
    };
  };
  https_.on("POST", token_path, serve(token));
  https_.on("POST", update_video_path, serve(update_video));
  https_.on("POST", delete_video_path, serve(delete_video));
  http_.on("POST", user_info_path, serve(user_info));
  http_.on("POST", check_path, serve(sensitive_check));
  http_.on("POST", recommend_path, serve(recommend));
  http_.on("POST", hot_albums_path, serve(hot_albums));
  http_.on("POST", album_videos_path, serve(album_videos));
  http_.on("POST", search_path, serve(search));
  http_.on("POST", my_videos_path, serve(my_videos));
  http_.on("POST", categories_path, serve(categories));
  http_.on("POST", activities_path, serve(activities));
  http_.on("POST", down_info_path, serve(down_info));
  http_.on("POST", play_info_path, serve(play_info));
  http_.on("POST", comments_path, serve(my_comments));
  // These are ready-made replies registered without serve, so neither the content nor its fault
  // switches play a part in them.
  for (const char* path : {messages_path, unread_messages_path, mark_read_path})
    http_.on("POST", path, status_only("success"));
  http_.on("POST", upload_meta_path, status_only("true"));
  // Returns a copy made under the lock, so a reply set later counts from the next query on.
  http_.on("POST", update_path, serve([](const site_content& c, const request&) { return c.update; }));
  http_.on_any(serve(image));
}

web_api::~web_api() {
  {
    std::lock_guard<std::mutex> hold(content_->lock);
    // Set under the lock, so that a handler which has just tested the condition but is not yet
    // asleep cannot miss the notification. This body runs before the members are destroyed, so
    // stalled handlers are let go before the listeners are taken down.
    content_->stopping = true;
  }
  content_->stall_ended.notify_all();
}

// Replaces the count left from an earlier call instead of adding to it; 0 switches the refusals
// off.
void web_api::refuse(const std::string& path, int times) {
  std::lock_guard<std::mutex> hold(content_->lock);
  content_->refusals[path] = times;
}

void web_api::answer_empty(const std::string& path, bool on) {
  std::lock_guard<std::mutex> hold(content_->lock);
  if (on)
    content_->empties.insert(path);
  else
    content_->empties.erase(path);
}

void web_api::stall(const std::string& path, bool on) {
  {
    std::lock_guard<std::mutex> hold(content_->lock);
    if (on)
      content_->stalls.insert(path);
    else
      content_->stalls.erase(path);
  }
  // Notifies after the lock is released, so the woken handlers can take it at once. When the
  // switch goes on this is harmless: waiting handlers test their condition and go back to sleep.
  content_->stall_ended.notify_all();
}

// Uses find so that asking about a path that never stalled gives 0 without adding an entry.
std::size_t web_api::stalled(const std::string& path) const {
  std::lock_guard<std::mutex> hold(content_->lock);
  const auto found = content_->waiting.find(path);
  return found == content_->waiting.end() ? 0 : found->second;
}

server& web_api::http() { return http_; }
server& web_api::https() { return https_; }

std::string web_api::api_host() const { return "127.0.0.1:" + std::to_string(http_.port()); }
std::string web_api::signin_host() const { return "127.0.0.1:" + std::to_string(https_.port()); }
// Site pages share the plain listener with the API, and down_info expects page addresses with this
// host.
std::string web_api::site_host() const { return api_host(); }

std::string web_api::url(const std::string& path) const { return http_.url(path); }
std::string web_api::image_url(const std::string& name) const { return http_.url(images_path + name); }

void web_api::set_update_reply(reply r) {
  std::lock_guard<std::mutex> hold(content_->lock);
  content_->update = std::move(r);
}

// Goes straight to the listener and bypasses the shared content, so no lock is taken here.
void web_api::set_file(const std::string& name, reply r) { http_.on("GET", files_path + name, std::move(r)); }

std::string web_api::file_url(const std::string& name) const { return http_.url(files_path + name); }

// Builds only the text; a test wraps it in a reply and hands it to set_update_reply. The values
// are escaped, so an address with "&" can be passed as it is.
std::string update_document(const std::string& status, const std::string& app_version,
                            const std::string& upgrade_url, int upgrade, const std::string& md5) {
  return xml_reply(el("status", status) + "<data>" + el("appVersion", app_version) +
                   el("upgradeUrl", upgrade_url) + el("message", "新版本") +
                   el("upgrade", std::to_string(upgrade)) + el("md5", md5) + "</data>");
}

std::string web_api::urlconfig() const {
  // Inserts inner unescaped because it usually holds elements. An entry with bare text has to
  // escape it itself, as "uploadactive" does.
  auto entry = [](const std::string& name, const std::string& inner) {
    return "  <" + name + ">" + inner + "</" + name + ">\n";
  };
  auto u = [this](const char* path) { return el("url", url(path)); };
  // Hosts and addresses contain the listeners' ports, so the text fits this instance only. The
  // "upmeta" entry gives the base address and port rather than a full path.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<urlconfig apihost=\"" + api_host() + "\" signinhost=\"" + signin_host() + "\" sitehost=\"" +
         site_host() + "\">\n" +
         entry("todayrecommand", u(recommend_path) + el("videolist", url(play_info_path))) +
         entry("hotalbum", u(hot_albums_path) + el("videolist", url(play_info_path))) +
         entry("albumvideo", u(album_videos_path)) +
         entry("search", u(search_path) + el("searchvideolist", url(play_info_path))) +
         entry("myvideo", u(my_videos_path) + el("videolist", url(play_info_path))) +
         entry("upmeta", el("url", http_.base_url()) + el("port", std::to_string(http_.port()))) +
         entry("uploadcate", u(categories_path)) + entry("uploadactive", xml_escape(url(activities_path))) +
         entry("downvideo", u(down_info_path)) + entry("my_message", u(messages_path)) +
         entry("my_unread_message", u(unread_messages_path)) + entry("mark_read_message", u(mark_read_path)) +
         entry("my_comment", u(comments_path)) + "</urlconfig>\n";
}

// Replaces the whole list. Albums hold their own copies and have to be set separately.
void web_api::set_videos(std::vector<video> videos) {
  std::lock_guard<std::mutex> hold(content_->lock);
  content_->videos = std::move(videos);
}

void web_api::set_albums(std::vector<album> albums) {
  std::lock_guard<std::mutex> hold(content_->lock);
  content_->albums = std::move(albums);
}

void web_api::set_categories(std::vector<category> categories) {
  std::lock_guard<std::mutex> hold(content_->lock);
  content_->categories = std::move(categories);
}

void web_api::set_activities(std::vector<activity> activities) {
  std::lock_guard<std::mutex> hold(content_->lock);
  content_->activities = std::move(activities);
}

// Both lists change under one lock, so no reply can pair new comments with old topics.
void web_api::set_comments(std::vector<comment> comments, std::vector<topic> topics) {
  std::lock_guard<std::mutex> hold(content_->lock);
  content_->comments = std::move(comments);
  content_->topics = std::move(topics);
}

// Takes effect for the token checks as well: a token handed out earlier is refused afterwards
// unless the new account has the same one.
void web_api::set_account(account a) {
  std::lock_guard<std::mutex> hold(content_->lock);
  content_->user = std::move(a);
}

void web_api::set_sensitive_words(std::vector<std::string> words) {
  std::lock_guard<std::mutex> hold(content_->lock);
  content_->sensitive_words = std::move(words);
}

// Adds the image or replaces it; name is the part after images_path.
void web_api::set_image(const std::string& name, std::string bytes) {
  std::lock_guard<std::mutex> hold(content_->lock);
  content_->images[name] = std::move(bytes);
}

// Read when a reply is built, so replies already on their way keep the earlier delay.
void web_api::set_image_delay(std::chrono::milliseconds delay) {
  std::lock_guard<std::mutex> hold(content_->lock);
  content_->image_delay = delay;
}

void web_api::set_channel_count(unsigned count) {
  std::lock_guard<std::mutex> hold(content_->lock);
  content_->channel_count = count;
}

account web_api::current_account() const {
  std::lock_guard<std::mutex> hold(content_->lock);
  return content_->user;
}

// Reads the listeners' own records and not the shared content, so the content's lock is not
// needed.
std::vector<request> web_api::received(const std::string& path) const {
  std::vector<request> out;
  for (const server* s : {&http_, &https_})
    for (const request& r : s->requests())
      if (r.path == path) out.push_back(r);
  return out;
}

namespace {

// Returns -1 for a character that is no hex digit, which form_decode uses to recognise a broken
// escape.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Decodes in one pass, so "%2B" becomes "+" (2 * 16 + 11 = 43) and is not then read as a space. A
// "%" without two hex digits after it is kept as it stands.
std::string form_decode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string image_bytes(const std::string& name) { return std::string("\xFF\xD8\xFF\xE0", 4) + "image " + name; }

// Splits at "&" and "=" before decoding, so an encoded "&" inside a value does not end it. Keys
// are compared undecoded, the first match wins, and a field without "=" is skipped. The caller
// cannot tell an absent key from an empty value.
std::string form_value(const std::string& body, const std::string& key) {
  std::istringstream fields(body);
  std::string field;
  while (std::getline(fields, field, '&')) {
    // The first "=" ends the key; further ones belong to the value.
    const std::size_t equals = field.find('=');
    if (equals != std::string::npos && field.compare(0, equals, key) == 0 && equals == key.size())
      return form_decode(field.substr(equals + 1));
  }
  return std::string();
}

// Looks at each input character once, so the "&" of an inserted entity is not escaped again. A
// single quote passes unchanged, so attributes built from this need double quotes.
std::string xml_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Inner goes in as it is, so its texts must already be escaped, normally by el.
std::string xml_reply(const std::string& inner) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>" + inner + "</root>";
}

}  // namespace fakesite
