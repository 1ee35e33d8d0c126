/*
 * Keeps the slider position, the mute mark and the player's volume in step. set_position changes
 * only the slider and the marks, so toggle_mute sets the player's volume itself, while show copies
 * the volume from the player to the slider.
 */
#include "client/ui/volume_bar.h"

#include "client/transfer/player_controler.h"
#include "platform/skin/toolkit.h"

#include <algorithm>

namespace qel {

int slider_position(float volume) {
  // Negative or not a number: 0.
  if (!(volume > 0.0f)) return 0;
  // The cap comes before the cast, so a huge volume cannot overflow the int: 0.456 gives 45 and
  // 1.5 gives 100.
  return static_cast<int>(std::min(volume * 100.0f, 100.0f));
}

volume_bar::volume_bar(platform::skin::control slider, player_controler* controller)
    : slider_(slider), controller_(controller) {
  if (slider_ && slider_.scroll_range() < 100) slider_.set_scroll_range(100);
  // Hidden until the pointer comes over the volume button, even once the
  // player bar is shown.
  if (slider_) slider_.set_state(1);
}

void volume_bar::set_position(int a) {
  if (a != 0) {
    muted_ = false;
    saved_volume_ = a;
  } else {
    // saved_volume_ stays untouched here, which is what lets unmuting go back: muting at 45 and
    // toggling again gives position 45 and volume 0.45.
    muted_ = true;
  }
  slider_.set_scroll_pos(a);
  platform::skin::Plugin_Redraw(slider_, 1);
}

void volume_bar::toggle_mute() {
  const bool was_muted = muted_;
  muted_ = !muted_;
  if (was_muted) {
    set_position(saved_volume_);
    controller_->set_volume(saved_volume_ / 100.0f);
  } else {
    controller_->set_volume(0.0f);
    set_position(0);
  }
}

void volume_bar::show() {
  if (slider_) {
    slider_.set_state(0);
    slider_.reset();
    platform::skin::Plugin_Redraw(slider_, 1);
  }
  set_position(slider_position(controller_->get_volume()));
}

void volume_bar::hide() {
  if (!slider_) return;
  slider_.set_state(1);
  slider_.reset();
  platform::skin::Plugin_Redraw(slider_, 1);
}

}  // namespace qel
