// qel::volume_bar: joins the skin's volume slider "voice_slider" to the
// player controller: the slider's position (0 to 100), muting and unmuting
// with the last audible position, and the mark that the page asked for the
// next video.
//
// The skin's slider is a native one and draws itself: show and hide set its
// state (0 shown, 1 hidden), reset and redraw it, and give it no images.
//
// Thread safety: UI thread only.
#pragma once

#include "platform/skin/control.h"

namespace qel {

class player_controler;

class volume_bar {
 public:
  // The slider may be a null handle (the skin has none); the controller is
  // not owned and must outlive the bar.
  volume_bar(platform::skin::control slider, player_controler* controller);

  // Position a (0 to 100); 0 marks muted, any other is kept as the volume
  // to go back to.
  void set_position(int a);
  // Muted: back to the kept position and volume. Else: volume 0, position 0.
  void toggle_mute();
  // Shows the slider at the player's volume.
  void show();
  void hide();

  void set_play_next_pending(bool pending) { play_next_pending_ = pending; }
  bool play_next_pending() const { return play_next_pending_; }
  bool muted() const { return muted_; }
  int saved_volume() const { return saved_volume_; }

 private:
  int saved_volume_ = 0;
  bool muted_ = false;
  platform::skin::control slider_;
  player_controler* controller_;
  bool play_next_pending_ = false;
};

// min(trunc(v * 100), 100): a volume of the player as a slider position.
int slider_position(float volume);

}  // namespace qel
