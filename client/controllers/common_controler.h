// qel::common_controler: start with the session and the two display flags,
// an observer of the settings; and qel::create_shell_link, the writer of the
// start-with-session link.
//
// Each save of the settings (update) copies `autorun`, `prompt` and `pallet`
// and then runs set_autorun: with autorun the link "Orvane.desktop" in the
// session's autostart folder (platform/shell) is written again, naming the
// running program and its folder, so a link deleted by hand comes back with
// the next save; without autorun the link is removed (none is no error). The
// main frame reads prompt (notice when a transfer ends) and pallet (closing
// hides to the tray); both are true until the first update.
//
// Failures are logged and change nothing else: no autostart folder, a link
// that cannot be written or removed.
//
// Thread safety: update and set_autorun run on the UI thread; the getters
// are read on the UI thread.
#pragma once

#include "client/core/observer.h"

#include <string>

namespace qel {

class common_controler : public Observer {
 public:
  common_controler();

  void update(Subject* subject) override;

  // Writes or removes the link as `autorun` says. 0, or ENOENT (and nothing
  // done) when the autostart folder cannot be named; callers ignore it.
  int set_autorun();

  bool prompt() const { return prompt_; }
  bool pallet() const { return pallet_; }

 private:
  bool autorun_;
  bool prompt_;
  bool pallet_;
};

// Writes the link file `link` that starts `target` in `working_folder`, with
// `description` as its comment and the link's file name (without extension)
// as its name. Failures are logged; nothing is returned.
void create_shell_link(const std::wstring& link, const std::wstring& target, const std::wstring& working_folder,
                       const std::wstring& description);

}  // namespace qel
