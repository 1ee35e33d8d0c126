// qel::copy_receiver: brings what a later copy of the client asks to the UI
// thread. The one-copy layer (platform/instance) calls its request handler on
// its listener thread. While the client takes requests (`accepting`, false
// once it is leaving) the handler posts the request to a hidden window of the
// receiver's own and tells the later copy at once that it was taken: the UI
// thread may be busy for a while (a call on the network), and the later copy
// must neither wait for it nor hear a refusal for a link that is added later.
// When the UI thread gets to the post, the target window is shown (restored
// and raised) and the link, as wide text, goes to the link function (the main
// window's OnCopyData), unless the client began to leave meanwhile (then it
// is logged as dropped). Requests that arrive while the client is leaving, or
// once the receiver is gone or has stopped taking them, are refused at once.
//
// Thread safety: construction, create, stop_taking and destruction on the UI
// thread; the request handler may run on any thread, and calls `accepting`
// there (under the receiver's lock, never after stop_taking returned).
#pragma once

#include "platform/instance/instance.h"
#include "platform/ui/window.h"

#include <functional>
#include <memory>
#include <string>

namespace qel {

class copy_receiver : public platform::ui::window {
 public:
  copy_receiver(platform::ui::window& target, std::function<bool()> accepting,
                std::function<void(const std::wstring& link)> on_link);
  ~copy_receiver() override;

  // Makes the hidden window that takes the posts; false when it cannot.
  bool create();

  // For single_instance::listen.
  platform::instance::request_handler handler() const;

  // From now on every request is refused at once, and one posted before is
  // dropped: for when the UI thread no longer runs its loop.
  void stop_taking();

 protected:
  platform::ui::LRESULT on_message(platform::ui::message& m) override;

 private:
  // What the handler and the UI thread share: whether requests are still
  // taken, under its lock.
  struct door;

  platform::ui::window& target_;
  std::function<void(const std::wstring&)> on_link_;
  std::shared_ptr<door> door_;
};

}  // namespace qel
