// qel::player: the main frame's player object. It implements
// qel::player_wrapper over a movie host (platform/movie): the first play
// gives the player page its variables and loads it, every later play asks
// the running page to change its video; the other requests become calls of
// the page's functions in the host's XML request form. Before the first play
// every request but play does nothing (get_volume gives 0).
//
// The variables are ui_text entry 74 (the language file), then vodPath (the
// play list <data folder>/video.xml) and, once someone signed in, userId;
// each value URL-encoded, so a folder or name holding "&" or "=" arrives
// whole. The user name in "userLogin" is escaped as XML.
//
// The page (client/ui/player/player.html) lies in the folder "player" of the
// program folder, which is the current folder once the client has started.
//
// Thread safety: UI thread only.
#pragma once

#include "client/transfer/player_wrapper.h"

#include <string>

namespace platform::movie {
class movie_host;
}

namespace qel {

class player : public player_wrapper {
 public:
  // The host the requests go to; not owned. Right-button presses never reach
  // the page: its host shows no context menu.
  void attach(platform::movie::movie_host* host) { host_ = host; }

  // movie_path := <current folder>/player/player.html.
  void load() override;
  void no_operation() override {}
  void play() override;
  void change_empty_video() override;
  bool play_or_pause() override;
  float get_volume() override;
  void set_volume(float volume) override;
  void replay_of_out_con() override;

  // Records the signed-in user's name (empty: signed out) and tells a
  // running page: "userLogin" with the name, or "userLogout".
  void set_user(const std::wstring& name);
  // Asks a running page to close; it answers with the command "quitcomplete".
  void close_pc_client();
  // Tells a running page that the window left full screen without it (Escape),
  // so that its next full-screen command asks for full screen again.
  void normal_screen();

  bool has_user() const { return !user_id_.empty(); }
  bool is_started() const { return started_; }
  const std::wstring& movie_path() const { return movie_path_; }

 private:
  // Sends a request when started; the reply, "" when not sent or failed.
  std::string __call(const std::string& request);

  platform::movie::movie_host* host_ = nullptr;
  std::wstring movie_path_;
  bool started_ = false;
  std::wstring user_id_;
};

}  // namespace qel
