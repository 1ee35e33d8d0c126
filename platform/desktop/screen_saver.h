// The desktop's screen saver, three operations: whether it is active (the
// desktop will blank the screen when idle), switching it off for as long as
// the program runs (an inhibition), and restoring it (releasing that).
//
// A desktop without a screen-saver service reads as not active, and
// switching then does nothing. The inhibition belongs to the process: when
// it ends, even by a crash, the screen saver is as it was.
//
// x_screen_saver_service() is the X server's screen saver: active when its
// blanking time-out is set, inhibited through the MIT-SCREEN-SAVER
// extension's suspension of this client's own connection; not available
// without a display or that extension. Tests give a screen_saver_double.
//
// Thread safety: UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform::desktop {

enum class saver_state { enabled, not_enabled, not_available };

class screen_saver_service {
 public:
  virtual ~screen_saver_service() = default;
  virtual saver_state state() = 0;
  virtual void inhibit() = 0;
  virtual void release() = 0;
};

class screen_saver {
 public:
  explicit screen_saver(std::unique_ptr<screen_saver_service> service);

  bool active();
  // Takes one inhibition; nothing when the service is not available or one
  // is already held.
  void switch_off();
  // Releases the inhibition held; nothing when none is.
  void restore();
  bool switched_off() const { return inhibited_; }

 private:
  std::unique_ptr<screen_saver_service> service_;
  bool inhibited_ = false;
};

std::unique_ptr<screen_saver_service> x_screen_saver_service();

// A service whose state the test sets; records what it was asked
// ("state", "inhibit", "release") in order.
class screen_saver_double : public screen_saver_service {
 public:
  explicit screen_saver_double(saver_state state, std::vector<std::string>* asked)
      : state_(state), asked_(asked) {}
  saver_state state() override {
    asked_->push_back("state");
    return state_;
  }
  void inhibit() override { asked_->push_back("inhibit"); }
  void release() override { asked_->push_back("release"); }

 private:
  saver_state state_;
  std::vector<std::string>* asked_;
};

}  // namespace platform::desktop
