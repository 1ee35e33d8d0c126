/*
 * Carries requests of other copies to the UI thread as a window message. The handler checks the
 * door, posts the link and answers at once; on_message checks the door again, shows the target
 * window and passes on a link that is not empty. The door is shared, so a handler may outlive the
 * receiver.
 */
#include "client/ui/copy_receiver.h"

#include "client/core/log.h"
#include "client/core/text.h"

#include <mutex>

namespace qel {

namespace {

constexpr platform::ui::UINT UM_COPY_REQUEST = platform::ui::WM_USER + 1103;

void log_warning(const std::string& text) { BOOST_LOG_SEV(log::instance(), log::warning) << text; }

std::string with_link(const std::string& link) { return link.empty() ? std::string() : " with the link " + link; }

}  // namespace

struct copy_receiver::door {
  std::mutex lock;
  bool closed = false;
  // Called with the lock held, so it must not call stop_taking(), which takes the same lock. An
  // empty function counts as accepting.
  std::function<bool()> accepting;

  // Whether a request is taken now; the caller holds the lock.
  bool open() const { return !closed && (!accepting || accepting()); }
};

copy_receiver::copy_receiver(platform::ui::window& target, std::function<bool()> accepting,
                             std::function<void(const std::wstring&)> on_link)
    : target_(target), on_link_(std::move(on_link)), door_(std::make_shared<door>()) {
  door_->accepting = std::move(accepting);
}

copy_receiver::~copy_receiver() {
  // The door closes before the window goes, so a later request is refused without a post.
  stop_taking();
  destroy();
}

bool copy_receiver::create() { return create_frame(L"", true); }

void copy_receiver::stop_taking() {
  std::lock_guard<std::mutex> hold(door_->lock);
  door_->closed = true;
}

// Needs create() first, since the window handle is copied at this point.
platform::instance::request_handler copy_receiver::handler() const {
  // The handle, not the object: a post to a window that is gone fails.
  const platform::ui::HWND to = handle();
  const std::shared_ptr<door> shared = door_;
  return [to, shared](const std::string& link) {
    std::lock_guard<std::mutex> hold(shared->lock);
    if (shared->closed) {
      log_warning("copy_receiver--->the client takes no more requests of other copies");
      return false;
    }
    if (!shared->open()) {
      log_warning("copy_receiver--->the client is leaving: another copy's request" + with_link(link) + " is refused");
      return false;
    }
    // In hand: the UI thread shows the window and adds the link when it is
    // free; the later copy need not wait for that.
    if (!platform::ui::post(to, UM_COPY_REQUEST, 0, std::make_unique<std::string>(link))) {
      log_warning("copy_receiver--->the window is gone, the request of another copy is refused");
      return false;
    }
    return true;
  };
}

platform::ui::LRESULT copy_receiver::on_message(platform::ui::message& m) {
  if (m.id != UM_COPY_REQUEST) return 0;
  // Ownership of the posted string ends up here, so every return below frees it.
  const std::unique_ptr<std::string> link = m.take<std::string>();
  if (!link) return 0;
  {
    std::lock_guard<std::mutex> hold(door_->lock);
    // The door may have closed between the post and its delivery, although the other copy was told
    // true.
    if (!door_->open()) {
      log_warning("copy_receiver--->the client began to leave: another copy's request" + with_link(*link) +
                  " is dropped");
      return 0;
    }
  }
  // The lock is released by now, so on_link_ may itself call stop_taking().
  if (target_.handle()) target_.show_normal();
  if (link->empty()) return 0;
  BOOST_LOG(log::instance()) << "copy_receiver--->link from another copy: " << *link;
  if (on_link_) on_link_(utf8_to_wide(*link));
  return 0;
}

}  // namespace qel
