// qel::copy_receiver: brings what a second copy of the client asks to the UI
// thread. The one-copy layer (platform/instance) calls its handlers on its
// listener thread; they post to a hidden window of the receiver's own, which
// then, on the UI thread, shows the target window (restored and raised) and
// hands the link, as wide text, to the link function (the main window's
// OnCopyData). Posts that arrive once the receiver is gone are dropped.
//
// Thread safety: construction, create and destruction on the UI thread; the
// handlers may run on any thread.
#pragma once

#include "platform/instance/instance.h"
#include "platform/ui/window.h"

#include <functional>
#include <string>

namespace qel {

class copy_receiver : public platform::ui::window {
 public:
  copy_receiver(platform::ui::window& target, std::function<void(const std::wstring& link)> on_link);
  ~copy_receiver() override;

  // Makes the hidden window that takes the posts; false when it cannot.
  bool create();

  // For single_instance::listen.
  platform::instance::handlers handlers() const;

 protected:
  platform::ui::LRESULT on_message(platform::ui::message& m) override;

 private:
  platform::ui::window& target_;
  std::function<void(const std::wstring&)> on_link_;
};

}  // namespace qel
