// The mouse wheel turned under the pointer, as the user turns it: through
// the X server's XTest extension (wxUIActionSimulator has no wheel), so the
// window under the pointer gets real wheel events.
//
// Thread safety: any thread (it opens its own display connection).
#pragma once

namespace platform::ui {

// Turns the wheel by clicks notches (down when positive); false when there
// is no display or it has no XTest.
bool turn_wheel(int clicks);

}  // namespace platform::ui
