// The web view without a display, for tests: loads and scripts are recorded;
// scripts are answered by the test's function (or fail with "no page" when
// there is none); the test plays the page's side: a page loaded, a message
// posted, an address followed (which asks the navigation handler).
//
// Thread safety: UI thread only.
#pragma once

#include "platform/web/web_view.h"

namespace platform::web {

class web_view_double : public web_view {
 public:
  struct load {
    std::string url;   // the address, or the base address of a text
    std::string html;  // the text of load_string
  };

  ~web_view_double() override { destroy(); }

  // Answers each script; nothing fails it with the given error text.
  std::function<std::optional<std::string>(const std::string& script, std::string& error)> answer;

  // The page's side.
  void finish_load(const std::string& url) { page_loaded(url); }
  void post_message(const std::string& text) { page_message(text); }
  // Asks the navigation handler; when it lets the address through, the page
  // goes there (recorded as a load). Returns whether it was followed.
  bool follow(const std::string& url);

  const std::vector<load>& loads() const { return loads_; }
  const std::vector<std::string>& scripts() const { return scripts_; }

  void load_url(const std::string& url) override { loads_.push_back({url, ""}); }
  void load_string(const std::string& html, const std::string& base_url) override {
    loads_.push_back({base_url, html});
  }

 protected:
  std::optional<std::string> do_run_script(const std::string& script, std::string& error) override;

 private:
  std::vector<load> loads_;
  std::vector<std::string> scripts_;
};

}  // namespace platform::web
