// fakesite::web_api: the site's web API as the client uses it, on two
// fakesite::server listeners of 127.0.0.1 (plain HTTP, and TLS for sign-in).
//
// It serves the sign-in token and the changes of the user's videos (TLS),
// user information, the sensitive-word check, the addresses of the URL table
// (lists paged by "pagenum" and "pagesize"; searches by "keyword" and
// "range"; the user's videos by "approve_status"), upload categories and
// activities, the information of a video to download, the play information,
// the user's comments with their topics, the upload-data post, image files
// (each image's bytes naming it: image_bytes), the update query and files a
// test puts up (installers). Replies are the XML documents the client's readers expect
// (declaration, line feed, a "root" element). Every request is recorded by the
// listener that took it; received(path) gathers them.
//
//   fakesite::web_api api;
//   qel_test::write_file(dir / "urlconfig.xml", api.urlconfig());
//   ... client calls ...
//   EXPECT_EQ(api.received(fakesite::web_api::user_info_path).at(0).body, "...");
//
// The content starts with a small default set (videos, albums, categories,
// activities, comments, one account) and may be replaced before the client
// asks; the setters may be called from any thread.
//
// Threads: handlers run on the listeners' threads and read the content under
// a lock. Every member may be called from any thread; the destructor lets
// stalled replies go and stops both listeners.
#pragma once

#include "tests/fakesite/fakesite.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fakesite {

struct stream_part {
  std::string url;
  std::string duration;
};

// One video as the lists, the download information and the play information
// show it.
struct video {
  std::string uuid;
  std::string title;
  std::string username;
  std::string image;  // file name under /images/
  unsigned playcount = 0;
  unsigned commentcount = 0;
  unsigned timespan = 0;
  std::string bitdefault;
  std::string description;
  std::string tags;
  std::string approvestatus = "pass";  // my videos: "pass", "none", "rejected"
  std::vector<stream_part> sd, hd, shd;
};

struct album {
  std::string albumid;
  std::string name;
  std::string username;
  std::string image;  // file name under /images/
  unsigned playcount = 0;
  unsigned commentcount = 0;
  std::vector<video> videos;
};

struct category {
  std::string id;
  std::string name;
};

struct activity {
  std::string appkey;
  std::string name;
  std::string event_id;
};

struct comment {
  std::string tid;
  std::string content;
  std::string pubdate;
  std::string uname;
  std::string uid;
};

struct topic {
  std::string tid;
  std::string title;
  std::string itemid;
  std::string itemurl;
};

struct account {
  std::string username;
  std::string password;
  std::string access_token;
  std::string user_id;  // digits; sent as a JSON number
  std::string display_name;
};

struct site_content;

class web_api {
 public:
  // Paths of the fixed API addresses.
  static constexpr const char* token_path = "/oauth2/token";
  // Changes of the user's videos, on the TLS listener. They answer
  // "<status>success</status>", or "<status>unsuccessful</status>" for a
  // wrong access token or an unknown uuid.
  static constexpr const char* update_video_path = "/manage/updateVideo";
  static constexpr const char* delete_video_path = "/manage/delVideo";
  static constexpr const char* user_info_path = "/user/getuserinfo";
  static constexpr const char* check_path = "/general/getverifyfield";
  // Paths of the URL table's addresses.
  static constexpr const char* recommend_path = "/api/video/recommend";
  static constexpr const char* hot_albums_path = "/api/album/hot";
  static constexpr const char* album_videos_path = "/api/album/videos";
  static constexpr const char* search_path = "/api/search";
  static constexpr const char* my_videos_path = "/api/user/videos";
  static constexpr const char* categories_path = "/api/upload/categories";
  static constexpr const char* activities_path = "/api/upload/activities";
  static constexpr const char* down_info_path = "/api/video/downinfo";
  static constexpr const char* play_info_path = "/api/video/playinfo";
  static constexpr const char* messages_path = "/api/message/list";
  static constexpr const char* unread_messages_path = "/api/message/unread";
  static constexpr const char* mark_read_path = "/api/message/markread";
  static constexpr const char* comments_path = "/api/comment/mine";
  // Upload-data post below the transfer base address.
  static constexpr const char* upload_meta_path = "/VEK_UP/clientupload.jsp";
  static constexpr const char* images_path = "/images/";
  // The update query, on the plain listener (the site's web host).
  static constexpr const char* update_path = "/app/update";
  // Files a test serves by GET (installers).
  static constexpr const char* files_path = "/files/";

  web_api();
  ~web_api();
  web_api(const web_api&) = delete;
  web_api& operator=(const web_api&) = delete;

  server& http();
  server& https();

  // "127.0.0.1:<port>" of the plain listener (API and site pages) and of the
  // TLS listener (sign-in).
  std::string api_host() const;
  std::string signin_host() const;
  std::string site_host() const;

  // The plain listener's base URL followed by path.
  std::string url(const std::string& path) const;
  std::string image_url(const std::string& name) const;

  // A urlconfig.xml text whose addresses and hosts point at this site.
  std::string urlconfig() const;

  void set_videos(std::vector<video> videos);  // recommendations, search, my videos, play info
  void set_albums(std::vector<album> albums);
  void set_categories(std::vector<category> categories);
  void set_activities(std::vector<activity> activities);
  void set_comments(std::vector<comment> comments, std::vector<topic> topics);
  void set_account(account a);
  void set_sensitive_words(std::vector<std::string> words);
  void set_image(const std::string& name, std::string bytes);
  // Images are answered after this delay (0 at first).
  void set_image_delay(std::chrono::milliseconds delay);
  // The "channel" count of search replies (0 at first).
  void set_channel_count(unsigned count);
  account current_account() const;

  // Faults of one address (a path above, without query), a switch each, all
  // off at first; any thread:
  // - refuse: the connection is closed at once, without a reply, for the
  //   next `times` requests (forever: until refuse(path, 0));
  // - answer_empty: the reply is a document with nothing in its root (no
  //   status, no list);
  // - stall: the reply waits until the switch goes off, then comes as usual.
  static constexpr int forever = -1;
  void refuse(const std::string& path, int times = forever);
  void answer_empty(const std::string& path, bool on = true);
  void stall(const std::string& path, bool on = true);
  // How many requests at `path` are waiting on the stall switch now.
  std::size_t stalled(const std::string& path) const;
  // The reply to every update query from now on; until set, a document whose
  // status is "false".
  void set_update_reply(reply r);
  // Serves GET files_path + name with r (the bytes, or a shaped reply).
  void set_file(const std::string& name, reply r);
  std::string file_url(const std::string& name) const;

  // Every request received at this path (without query), both listeners,
  // oldest first per listener (TLS ones last).
  std::vector<request> received(const std::string& path) const;

 private:
  std::shared_ptr<site_content> content_;
  server http_;
  server https_;
};

// The bytes the site serves for the image `name` unless set_image changed
// them: a JPEG start followed by the name, so that each address has its own.
std::string image_bytes(const std::string& name);

// A form-encoded text decoded: "+" is a space, "%XX" the byte XX.
std::string form_decode(const std::string& text);

// The value of a form body's key, URL-decoded ("+" is a space); "" when absent.
std::string form_value(const std::string& body, const std::string& key);

// Text with "&", "<", ">" and '"' escaped for XML.
std::string xml_escape(const std::string& text);

// A reply document: the declaration, a line feed, and `inner` inside "root".
std::string xml_reply(const std::string& inner);

// The update query's reply document: the status, then in "data" the newest
// version, the installer's address, a message, the upgrade code and the MD5.
std::string update_document(const std::string& status, const std::string& app_version,
                            const std::string& upgrade_url, int upgrade, const std::string& md5);

}  // namespace fakesite
