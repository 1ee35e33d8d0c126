// qel::player_wrapper: what the player controller asks of the player window.
// The main frame's player object implements it over the movie host; tests
// implement it with a recording double.
//
// Thread safety: the UI thread only, like the window behind it.
#pragma once

namespace qel {

class player_wrapper {
 public:
  virtual ~player_wrapper() = default;

  // Finds the player movie; it is not started yet.
  virtual void load() = 0;
  // Left empty by every implementation; nothing calls it.
  virtual void no_operation() = 0;
  // Plays the play list just written: starts the movie the first time, later
  // asks the running movie to change its video.
  virtual void play() = 0;
  // Stops and shows nothing.
  virtual void change_empty_video() = 0;
  // Toggles pause; always true.
  virtual bool play_or_pause() = 0;
  // 0.0 to 1.0; 0.0 before the movie has started.
  virtual float get_volume() = 0;
  virtual void set_volume(float volume) = 0;
  // Plays the list again from its start after it ended.
  virtual void replay_of_out_con() = 0;
};

}  // namespace qel
