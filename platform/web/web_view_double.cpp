/*
 * Records each script and followed address, and lets the test's function and the navigation
 * handler decide the outcome.
 */
#include "platform/web/web_view_double.h"

namespace platform::web {

bool web_view_double::follow(const std::string& url) {
  if (!page_navigating(url)) return false;
  load_url(url);
  return true;
}

std::optional<std::string> web_view_double::do_run_script(const std::string& script, std::string& error) {
  // Recorded first, so a script that fails is listed too.
  scripts_.push_back(script);
  if (!answer) {
    error = "no page";
    return std::nullopt;
  }
  return answer(script, error);
}

}  // namespace platform::web
