/*
 * Runs scripts for a page and delivers what the page reports, one thing at a time. run_script and
 * drain share busy_: page_loaded and page_message queue their event, and drain delivers from the
 * queue only while busy_ is zero. A back end supplies do_run_script and reports through the page_
 * methods; page_navigating bypasses the queue because its caller needs the answer.
 */
#include "platform/web/web_view.h"

#include "platform/log/log.h"
#include "platform/web/script_text.h"

#include <utility>

namespace platform::web {

void web_view::load_file(const boost::filesystem::path& file) { load_url(file_address(file)); }

std::optional<std::string> web_view::run_script(const std::string& script) {
  if (in_script_) {
    last_error_ = "a script is already running";
    log_line(log_level::warning) << "web view: script refused: " << last_error_;
    return std::nullopt;
  }
  // Kept apart from busy_ because a handler may run a script, while a script may not start inside
  // another.
  in_script_ = true;
  ++busy_;
  std::string error;
  auto result = do_run_script(script, error);
  --busy_;
  in_script_ = false;
  if (!result) {
    last_error_ = error;
    log_line(log_level::warning) << "web view: script failed: " << error;
  }
  // Delivers what arrived during the script before the caller gets its result. When a handler
  // called by drain ran the script, busy_ is still 1 and that outer loop delivers it instead.
  drain();
  return result;
}

std::optional<std::string> web_view::call(const std::string& function, const std::vector<std::wstring>& args) {
  const auto text = call_text(function, args);
  if (!text) {
    last_error_ = "not a function name: " + function;
    return std::nullopt;
  }
  return run_script(*text);
}

bool web_view::has_function(const std::string& function) {
  const auto text = exists_text(function);
  if (!text) return false;
  // A script that fails or is refused counts as no function.
  const auto result = run_script(*text);
  return result && *result == "true";
}

void web_view::when_free(std::function<void()> work) {
  // Tests in_script_, not busy_: inside a handler a script is allowed, so work runs at once there.
  if (!in_script_) {
    work();
    return;
  }
  pending_.push_back({false, {}, std::move(work)});
}

void web_view::set_user_style_sheet(const std::string& css) {
  style_sheet_ = css;
  style_sheet_changed();
}

void web_view::serve(const served_files* files) {
  served_ = files;
  serving_changed();
}

std::optional<boost::filesystem::path> web_view::served_file(const std::string& url) const {
  if (!served_) {
    log_line(log_level::warning) << "web view: refused " << url << ": nothing is served";
    return std::nullopt;
  }
  return served_->resolve(url);
}

std::vector<std::string> web_view::page_scripts() const {
  std::vector<std::string> scripts{style_sheet_script("html, body { overflow: hidden !important; }")};
  if (!style_sheet_.empty()) scripts.push_back(style_sheet_script(style_sheet_));
  return scripts;
}

void web_view::page_loaded(const std::string& url) { hand_over({true, url}); }

void web_view::page_message(const std::string& text) { hand_over({false, text}); }

bool web_view::page_navigating(const std::string& url) {
  if (!on_navigating) return true;
  const bool follow = on_navigating(url);
  if (!follow) log_line(log_level::info) << "web view: not followed: " << url;
  return follow;
}

void web_view::hand_over(pending event) {
  pending_.push_back(std::move(event));
  drain();
}

void web_view::drain() {
  while (busy_ == 0 && !pending_.empty()) {
    pending event = std::move(pending_.front());
    pending_.pop_front();
    // Raised during the handler, so an event it causes is only queued; this loop picks it up after
    // the handler returns, in order of arrival.
    ++busy_;
    // A copy: the handler may replace itself.
    if (event.work) {
      event.work();
    } else if (event.loaded) {
      if (auto handler = on_loaded) handler(event.text);
    } else {
      if (auto handler = on_message) handler(event.text);
    }
    --busy_;
  }
}

}  // namespace platform::web
