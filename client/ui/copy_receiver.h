// qel::copy_receiver: brings what a second copy of the client asks to the UI
// thread and gives the second copy the UI thread's answer. The one-copy layer
// (platform/instance) calls its request handler on its listener thread; the
// handler posts the request to a hidden window of the receiver's own and
// waits for it to be answered there, on the UI thread: when the client takes
// requests (`accepting`, false once it is leaving) the target window is shown
// (restored and raised) and the link, as wide text, goes to the link function
// (the main window's OnCopyData); otherwise nothing is shown or handed over,
// the refusal is logged and the second copy is told. A request the UI thread
// does not answer within answer_wait_ms is refused, and dropped if its turn
// comes later, so the second copy is never told its link was taken when it
// was not. Requests that arrive once the receiver is gone or has stopped
// taking them are refused at once.
//
// Thread safety: construction, create, stop_taking and destruction on the UI
// thread; the request handler may run on any thread.
#pragma once

#include "platform/instance/instance.h"
#include "platform/ui/window.h"

#include <functional>
#include <memory>
#include <string>

namespace qel {

class copy_receiver : public platform::ui::window {
 public:
  // How long the request handler waits for the UI thread; a second copy
  // waits longer for the answer.
  static constexpr int answer_wait_ms = 3000;

  copy_receiver(platform::ui::window& target, std::function<bool()> accepting,
                std::function<void(const std::wstring& link)> on_link);
  ~copy_receiver() override;

  // Makes the hidden window that takes the posts; false when it cannot.
  bool create();

  // For single_instance::listen.
  platform::instance::request_handler handler() const;

  // From now on every request is refused at once, also one waiting for its
  // answer: for when the UI thread no longer runs its loop.
  void stop_taking();

 protected:
  platform::ui::LRESULT on_message(platform::ui::message& m) override;

 private:
  // What the handler and the UI thread share: the lock over the requests'
  // answers and whether requests are still taken.
  struct door;

  platform::ui::window& target_;
  std::function<bool()> accepting_;
  std::function<void(const std::wstring&)> on_link_;
  std::shared_ptr<door> door_;
};

}  // namespace qel
