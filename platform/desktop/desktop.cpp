/*
 * One process-wide pointer holds the desktop in use; current() dereferences it and install() swaps
 * it. It is never null, because it starts as the base class, whose methods refuse each request,
 * and a null replacement becomes a new base object. The address check stands apart from that
 * object, so a back end can apply the same rule.
 */
#include "platform/desktop/desktop.h"

#include "platform/log/log.h"

#include <boost/algorithm/string/predicate.hpp>

#include <utility>

namespace platform::desktop {

namespace {

// Built on first use, so a call during another file's static initialization still finds a desktop.
std::unique_ptr<desktop>& installed() {
  static std::unique_ptr<desktop> one = std::make_unique<desktop>();
  return one;
}

}  // namespace

std::optional<int> desktop::popup_menu(HWND, const menu_model&, std::optional<screen_point>) {
  warn("no desktop installed: pop-up menu not shown");
  return std::nullopt;
}

chosen_files desktop::choose_files(HWND, const file_request&) {
  warn("no desktop installed: file chooser not shown");
  return {};
}

std::optional<boost::filesystem::path> desktop::choose_folder(HWND, const folder_request&) {
  warn("no desktop installed: folder chooser not shown");
  return std::nullopt;
}

bool desktop::notify(const std::wstring&, const std::wstring&, int) {
  warn("no desktop installed: notification not shown");
  return false;
}

bool desktop::tray_available() { return false; }

bool desktop::show_tray(tray_settings) {
  warn("tray not available");
  return false;
}

bool desktop::tray_balloon(const std::wstring&, const std::wstring&, int) { return false; }

void desktop::remove_tray() {}

bool desktop::open_address(const std::string& address) {
  warn("no desktop installed: not opened: " + address);
  return false;
}

desktop& current() { return *installed(); }

std::unique_ptr<desktop> install(std::unique_ptr<desktop> replacement) {
  if (!replacement) replacement = std::make_unique<desktop>();
  // After the swap the caller owns the old desktop; references taken earlier from current() dangle
  // once it is dropped.
  std::swap(installed(), replacement);
  return replacement;
}

bool openable_address(const std::string& address) {
  // Characters a browser command line could split or read as quotes never
  // belong in an encoded address.
  for (const unsigned char c : address) {
    // The unsigned type matters: as a signed char, a UTF-8 byte such as 0xC3 would be negative and
    // fail the 0x20 test.
    if (c <= 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '\\') return false;
  }
  using boost::algorithm::istarts_with;
  return istarts_with(address, "http://") || istarts_with(address, "https://") ||
         istarts_with(address, "file://");
}

void warn(const std::string& text) { write_log_line(log_level::warning, "desktop: " + text); }

}  // namespace platform::desktop
