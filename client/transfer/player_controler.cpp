/*
 * Builds a play-list document in memory, writes it to video.xml and only then signals the player.
 * Site videos and finished downloads differ in how the document is filled, then share
 * __write2player. An exception in filling or writing skips the signal, so the player is not told
 * to play a list that was not written. Calls that need the player are skipped, or answered with a
 * fixed value, while no player is set.
 */
#include "client/transfer/player_controler.h"

#include "client/core/errors.h"
#include "client/core/files.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/transfer/player_wrapper.h"
#include "client/webapi/play_list.h"
#include "client/webapi/play_videos_parser.h"
#include "client/webapi/server.h"
#include "platform/files/replace_file.h"
#include "platform/folders/folders.h"
#include "platform/xmldom/document.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

namespace qel {

namespace {

// Entry 70: "视频节目不存在".
constexpr std::size_t video_missing_text = 70;

// A duration as the play list holds it: never below 0.
unsigned long long chapter_duration(long long duration) {
  // A negative value must be caught before the cast: -1 would otherwise turn into the largest
  // unsigned value.
  return duration < 0 ? 0 : static_cast<unsigned long long>(duration);
}

// One chapter per stream item, in the list's order.
template <class Chapters>
void fill_chapters(Chapters& chapters, const play_videos_parser::stream_list& items) {
  using chapter = typename Chapters::chapter_type;
  // The chapter type is taken from the list passed in, since the three chapter groups of the
  // document have their own types.
  for (const auto& item : items)
    chapters.chapter().push_back(chapter(wide_to_utf8(item->url), chapter_duration(item->duration)));
}

// A play list with every text and list empty, not live, no duration.
video_xml::video empty_play_list() {
  return video_xml::video("", "", false, false, 0, "", "", "", video_xml::chapters(), video_xml::chapters2(),
                          video_xml::chapters3(), "", "", "", "", "");
}

// The text of a client error's record, else what() of any other.
std::string error_text(const std::exception& e) {
  // Errors thrown with a record carry their message there. Those without one, or not derived from
  // boost::exception, fall through to what().
  if (const auto* own = dynamic_cast<const boost::exception*>(&e))
    if (const exception_param* param = error_param(*own)) return param->message;
  return e.what();
}

}  // namespace

player_controler::player_controler(server* server) : server_(server) {}

std::wstring player_controler::play_list_file() {
  return platform::from_path(platform::to_path(app_data_folder()) / "video.xml");
}

void player_controler::clear() {
  // The index goes back to 0 together with the list, so the first video added afterwards is the
  // current one.
  current_ = 0;
  playlist_.clear();
  BOOST_LOG_SEV(log::instance(), log::info) << "player_controler::clear--->清除播放列表";
}

void player_controler::add(const view::video& video) { playlist_.push_back(video); }

void player_controler::play(const std::wstring& play_info_url) {
  if (playlist_.empty()) {
    // Telling the player to play now would replay whatever list it had.
    BOOST_LOG_SEV(log::instance(), log::warning) << "player_controler::play--->播放列表为空, nothing to play";
    return;
  }
  // Throws when the list cannot be fetched or written, which keeps the player from being started
  // on the old file. Whether more entries follow does not matter here.
  play_item(play_info_url);
  if (player_) player_->play();
}

bool player_controler::play_item(const std::wstring& play_info_url) {
  // The sign is tested first because a negative index cast to size_t would become a huge number.
  if (current_ < 0 || static_cast<std::size_t>(current_) >= playlist_.size()) {
    BOOST_LOG_SEV(log::instance(), log::warning) << "player_controler::play_item--->播放列表为空, video.xml not written";
    return false;
  }
  const view::video entry = playlist_[current_];
  video_xml::video document = empty_play_list();
  // The document is completed before anything is written, so a failed request leaves video.xml as
  // it was.
  __convert2player_param(entry, document, play_info_url);
  __write2player(document);
  // With two entries and index 0, 1 != 2 gives true; with a single entry, 1 != 1 gives false. The
  // index itself is not advanced.
  return static_cast<std::size_t>(current_) + 1 != playlist_.size();
}

void player_controler::play_local(const download_xml::downloaded& item) {
  video_xml::video document = empty_play_list();
  title_ = item.title();
  // Standard quality has two spellings, and both are accepted. Every other quality counts as high.
  const bool standard = item.quality() == "标清" || item.quality() == "STR_SD";
  for (const download_xml::files& file : item.files()) {
    // The folder is stored without its final separator.
    const std::string url = item.path() + "/" + file.filename();
    const unsigned long long duration = chapter_duration(file.duration());
    if (standard)
      document.chapters().chapter().push_back(video_xml::chapter(url, duration));
    else
      document.chapters2().chapter().push_back(video_xml::chapter1(url, duration));
  }
  // Must name the group filled above: "STD" goes with chapters, "HD" with chapters2.
  document.defaultStream(standard ? "STD" : "HD");
  document.isRtmp(false);
  document.title(title_);
  __write2player(document);
  if (player_) player_->play();
}

void player_controler::__convert2player_param(const view::video& entry, video_xml::video& document,
                                              const std::wstring& url) {
  try {
    const std::string reply = server_->query_play_item(url, entry.id);
    // The reader takes whatever it can; a reply that is no document at all
    // means the site does not know the video.
    if (!platform::xml::document().load_string(reply)) {
      const std::string text = ui_text.narrow(video_missing_text);
      BOOST_LOG_SEV(log::instance(), log::error) << "player_controler::__convert2player_param--->" << text;
      QEL_THROW(data_error, 0, text);
    }
    const play_videos_parser info(reply);
    // One non-empty stream list is enough to go on; the groups of the others simply stay empty.
    if (info.videoListSHD.empty() && info.videoListHD.empty() && info.videoList.empty())
      QEL_THROW(data_error, 0, "播放列表不存在");

    title_ = wide_to_utf8(info.title);
    fill_chapters(document.chapters(), info.videoList);
    fill_chapters(document.chapters2(), info.videoListHD);
    fill_chapters(document.chapters3(), info.videoListSHD);
    // Set only when there is an SHD list without an HD list. Otherwise the field keeps the value
    // the document came with.
    if (!info.videoListSHD.empty() && info.videoListHD.empty()) document.defaultStream("STD");
    document.imagePath(wide_to_utf8(info.imagePath));
    document.podcastName(wide_to_utf8(info.userId));
    document.title(title_);
    document.isRtmp(false);
    document.inner_code(wide_to_utf8(info.inner_code));
    document.outer_code(wide_to_utf8(info.outer_code));
    document.videoId(wide_to_utf8(info.videoId));
    document.userIP(wide_to_utf8(info.ip));
  } catch (const std::exception& e) {
    // Logged here for every kind of failure, the two thrown above included, then rethrown
    // unchanged so that the caller still sees the original type.
    BOOST_LOG_SEV(log::instance(), log::error) << "player_controler::__convert2player_param--->异常:" << error_text(e);
    throw;
  }
}

void player_controler::__write2player(const video_xml::video& document) {
  // Serialising goes to memory first, so a document that cannot be serialised fails before the
  // file is touched.
  std::ostringstream bytes;
  try {
    write_play_list(bytes, document);
  } catch (const xml_schema::exception& e) {
    std::ostringstream text;
    text << e;
    BOOST_LOG_SEV(log::instance(), log::error) << "player_controler::__write2player--->" << text.str();
    QEL_THROW(data_error, 0, text.str());
  }
  std::string file;
  // Doubles as the failure mark: it stays empty only when the file was written. A false result and
  // a filesystem_error both end in the same log line and io_error below.
  std::string reason;
  try {
    file = platform::to_path(play_list_file()).string();
    if (!platform::replace_file(file, bytes.str(), platform::ordinary_file_mode)) reason = std::strerror(errno);
  } catch (const boost::filesystem::filesystem_error& e) {
    reason = e.what();
  }
  if (!reason.empty()) {
    BOOST_LOG_SEV(log::instance(), log::error) << "player_controler::__write2player--->" << file << ": " << reason;
    QEL_THROW(io_error, 0, reason);
  }
}

void player_controler::change_empty_video() {
  if (player_) player_->change_empty_video();
}

// The muted mark follows the volume even when no player is set. Both 0 and 0.0001f count as muted,
// 0.001f does not.
void player_controler::set_volume(float volume) {
  // The float is widened: 0.0001f lies just below the threshold.
  muted_ = static_cast<double>(volume) < 0.0001;
  if (player_) player_->set_volume(volume);
}

float player_controler::get_volume() { return player_ ? player_->get_volume() : 0.0f; }

// Without a player the answer is true, the value player_wrapper also promises.
bool player_controler::play_or_pause() { return player_ ? player_->play_or_pause() : true; }

void player_controler::replay_of_out_con() {
  if (player_) player_->replay_of_out_con();
}

}  // namespace qel
