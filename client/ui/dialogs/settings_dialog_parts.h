// What the two settings dialogs (system settings, scheduled shutdown) share:
// the list of shutdown delays, reading a choice's item data, and saving the
// settings from a dialog's handler.
//
// Thread safety: UI thread only.
#pragma once

#include "platform/skin/control.h"
#include "platform/ui/window.h"

#include <cstdint>
#include <optional>

namespace qel {

class config_controler;

// Fills a choice list with the seven delays, 15 to 180 minutes: the texts
// from the UI text table, the minutes as each item's data. Items it held
// before are dropped.
void fill_shutdown_times(const platform::skin::control& list);

// Checks or clears a radio button, enables or disables it, and redraws it.
void show_radio(const platform::skin::control& radio, bool checked, bool enabled);

// The data of the list's item at index (the index a choice event carries),
// or none when the index names no item.
std::optional<int> item_data(const platform::skin::control& list, std::intptr_t index);

// Saves the settings (which notifies the observers). A failure is logged
// with `who` and shown to the user in the prompt dialog owned by `owner`,
// and the result is false; nothing is thrown.
bool save_settings(config_controler& settings, platform::ui::window& owner, const char* who);

}  // namespace qel
