// qel::player_controler: hands a video to the player. A video of the site is
// added to the play list and played from its play information (asked of the
// site through qel::server::query_play_item); a finished download is played
// from its entry of download.xml. Either way the controller writes the play
// list <data folder>/video.xml whole (platform::replace_file) and then tells
// the player (qel::player_wrapper) to play; the player's page reads the file.
// It also keeps the frame's playing and muted marks and passes volume and
// pause requests on to the player.
//
//   qel::player_controler player(&server);
//   player.set_player(&frame_player);
//   player.clear();
//   player.add(video);
//   player.play(play_info_url);      // throws on failure, old list kept
//
// Failures reach the caller (the main frame):
//   qel::data_error 0 "播放列表不存在"   the reply has no stream at all;
//   qel::data_error 0 ui_text 70        the reply is not an XML document;
//   qel::data_error 0 <text>            the play list cannot be serialised;
//   qel::io_error 0 <reason>            video.xml cannot be written;
//   the server's qel::io_error          the play information cannot be fetched.
// On every failure video.xml keeps its previous content.
//
// Thread safety: the UI thread only. The play-information request is
// synchronous and blocks that thread until the site answers.
#pragma once

#include "client/records/video.h"
#include "client/transfer/download.hxx"
#include "client/webapi/video.hxx"

#include <cstdint>
#include <string>
#include <vector>

namespace qel {

class player_wrapper;
class server;

class player_controler {
 public:
  explicit player_controler(server* server);
  virtual ~player_controler() = default;
  player_controler(const player_controler&) = delete;
  player_controler& operator=(const player_controler&) = delete;

  // Empties the play list; the next play_item plays what is added next.
  void clear();
  void add(const view::video& video);

  // Writes the play list of the current entry, then tells the player to play.
  void play(const std::wstring& play_info_url);
  // Writes the play list of the current entry without playing it. True when
  // more entries follow it. An empty play list writes nothing: false.
  bool play_item(const std::wstring& play_info_url);
  // Writes the play list of a finished download, then tells the player to play.
  void play_local(const download_xml::downloaded& item);

  void change_empty_video();

  void set_player(player_wrapper* player) { player_ = player; }
  player_wrapper* player() const { return player_; }
  void set_playing(bool playing) { playing_ = playing; }
  bool is_playing() const { return playing_; }
  void set_muted(bool muted) { muted_ = muted; }
  bool is_muted() const { return muted_; }
  // Muted below 0.0001, then the player's volume.
  void set_volume(float volume);
  float get_volume();
  bool play_or_pause();
  void replay_of_out_con();

  // The title (UTF-8) of the video last handed to the player.
  std::string title() const { return title_; }
  // The same text, as the main frame reads it when it plays an item.
  std::string current_item_text() const { return title_; }

  // The play-list file: <data folder>/video.xml.
  static std::wstring play_list_file();

 private:
  // Fills `document` from the site's play information of `entry`.
  void __convert2player_param(const view::video& entry, video_xml::video& document, const std::wstring& url);
  // Writes `document` as video.xml, whole.
  void __write2player(const video_xml::video& document);

  bool playing_ = false;
  player_wrapper* player_ = nullptr;
  server* server_;
  std::vector<view::video> playlist_;
  std::int32_t current_ = 0;
  bool muted_ = false;
  std::string title_;
};

}  // namespace qel
