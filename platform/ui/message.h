// One message on its way to a window: its number, two words and, for a
// posted record, the record itself.
//
// A record travels inside the message that carries it: the handler takes it
// with take<T>() and from then on owns it; a record nobody takes is freed
// with the message. So a record posted to a window that is gone before the
// message is handled is freed, never used and never leaked. lparam holds the
// record's address as well, for handlers that only look at it.
//
// Thread safety: a message belongs to one thread at a time (the poster, then
// the UI thread).
#pragma once

#include "platform/ui/types.h"

#include <future>
#include <memory>
#include <optional>
#include <typeinfo>

namespace platform::ui {

class message {
 public:
  message(HWND target, UINT id, WPARAM wparam, LPARAM lparam)
      : target(target), id(id), wparam(wparam), lparam(lparam) {}

  template <class T>
  message(HWND target, UINT id, WPARAM wparam, std::unique_ptr<T> record)
      : target(target),
        id(id),
        wparam(wparam),
        lparam(reinterpret_cast<LPARAM>(record.get())),
        record_(record ? std::make_unique<holder<T>>(std::move(record)) : nullptr) {}

  // The record carried by this message when it is a T; null when there is
  // none, it is of another type, or it was taken already.
  template <class T>
  std::unique_ptr<T> take() {
    if (!record_ || record_->type() != typeid(T)) return nullptr;
    std::unique_ptr<T> out(static_cast<T*>(record_->release()));
    record_.reset();
    return out;
  }

  bool has_record() const { return record_ != nullptr; }

  // A message sent from another thread: the sender waits for this result.
  // A message dropped unhandled breaks the promise, which wakes the sender.
  void expect_reply() { reply_.emplace(); }
  std::future<LRESULT> reply_future() { return reply_->get_future(); }
  void set_reply(LRESULT result) {
    if (reply_) {
      reply_->set_value(result);
      reply_.reset();
    }
  }

  HWND target;
  UINT id;
  WPARAM wparam;
  LPARAM lparam;

 private:
  struct holder_base {
    virtual ~holder_base() = default;
    virtual const std::type_info& type() const = 0;
    virtual void* release() = 0;
  };
  template <class T>
  struct holder : holder_base {
    explicit holder(std::unique_ptr<T> p) : record(std::move(p)) {}
    const std::type_info& type() const override { return typeid(T); }
    void* release() override { return record.release(); }
    std::unique_ptr<T> record;
  };

  std::unique_ptr<holder_base> record_;
  std::optional<std::promise<LRESULT>> reply_;
};

}  // namespace platform::ui
