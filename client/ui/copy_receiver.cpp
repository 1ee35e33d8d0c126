#include "client/ui/copy_receiver.h"

#include "client/core/log.h"
#include "client/core/text.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qel {

namespace {

constexpr platform::ui::UINT UM_COPY_REQUEST = platform::ui::WM_USER + 1103;

enum class answer { waiting, taken, refused, abandoned };

struct request {
  std::string link;
  answer state = answer::waiting;  // under the door's lock
};

void log_warning(const std::string& text) { BOOST_LOG_SEV(log::instance(), log::warning) << text; }

}  // namespace

struct copy_receiver::door {
  std::mutex lock;
  std::condition_variable answered;
  bool closed = false;
};

copy_receiver::copy_receiver(platform::ui::window& target, std::function<bool()> accepting,
                             std::function<void(const std::wstring&)> on_link)
    : target_(target),
      accepting_(std::move(accepting)),
      on_link_(std::move(on_link)),
      door_(std::make_shared<door>()) {}

copy_receiver::~copy_receiver() {
  stop_taking();
  destroy();
}

bool copy_receiver::create() { return create_frame(L"", true); }

void copy_receiver::stop_taking() {
  {
    std::lock_guard<std::mutex> hold(door_->lock);
    door_->closed = true;
  }
  door_->answered.notify_all();
}

platform::instance::request_handler copy_receiver::handler() const {
  // The handle, not the object: a post to a window that is gone fails.
  const platform::ui::HWND to = handle();
  const std::shared_ptr<door> shared = door_;
  return [to, shared](const std::string& link) {
    auto asked = std::make_shared<request>();
    asked->link = link;
    {
      std::lock_guard<std::mutex> hold(shared->lock);
      if (shared->closed) {
        log_warning("copy_receiver--->the client takes no more requests of other copies");
        return false;
      }
    }
    // Posted without the lock, which the UI thread takes to answer.
    if (!platform::ui::post(to, UM_COPY_REQUEST, 0, std::make_unique<std::shared_ptr<request>>(asked))) {
      log_warning("copy_receiver--->the window is gone, the request of another copy is refused");
      return false;
    }
    std::unique_lock<std::mutex> hold(shared->lock);
    shared->answered.wait_for(hold, std::chrono::milliseconds(answer_wait_ms),
                              [&] { return asked->state != answer::waiting || shared->closed; });
    if (asked->state == answer::waiting) {
      asked->state = answer::abandoned;
      log_warning("copy_receiver--->no answer in time, the request of another copy is refused");
    }
    return asked->state == answer::taken;
  };
}

platform::ui::LRESULT copy_receiver::on_message(platform::ui::message& m) {
  if (m.id != UM_COPY_REQUEST) return 0;
  const std::unique_ptr<std::shared_ptr<request>> taken = m.take<std::shared_ptr<request>>();
  if (!taken || !*taken) return 0;
  request& asked = **taken;
  bool accept = false;
  {
    std::lock_guard<std::mutex> hold(door_->lock);
    if (asked.state != answer::waiting) {
      log_warning("copy_receiver--->a request of another copy came too late and is dropped");
      return 0;
    }
    accept = !door_->closed && (!accepting_ || accepting_());
    asked.state = accept ? answer::taken : answer::refused;
  }
  door_->answered.notify_all();
  if (!accept) {
    log_warning("copy_receiver--->the client is leaving: another copy's request" +
                (asked.link.empty() ? std::string() : " with the link " + asked.link) + " is refused");
    return 0;
  }
  if (target_.handle()) target_.show_normal();
  if (asked.link.empty()) return 0;
  BOOST_LOG(log::instance()) << "copy_receiver--->link from another copy: " << asked.link;
  if (on_link_) on_link_(utf8_to_wide(asked.link));
  return 0;
}

}  // namespace qel
