// Shared set-up of the window-layer and skin tests: an application on the
// headless back end, the test skin, and the client's log as text.
//
// Thread safety: test threads only, as each test decides.
#pragma once

#include "platform/skin/toolkit.h"
#include "platform/ui/window.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>

namespace qel_test {

// A record to post, which counts how many records are alive.
struct counted_record {
  static std::atomic<int> alive;
  explicit counted_record(std::wstring id) : id(std::move(id)) { ++alive; }
  ~counted_record() { --alive; }
  counted_record(const counted_record&) = delete;
  counted_record& operator=(const counted_record&) = delete;
  std::wstring id;
};

// config.xml of the skin in tests/platform/skins/<name>.
std::wstring test_skin_config(const std::string& name = "test");

// What the client's log holds so far.
std::string log_text();

class headless_ui : public ::testing::Test {
 protected:
  headless_ui();
  ~headless_ui() override;

  platform::ui::headless_backend& ui() { return *backend_; }

 private:
  platform::ui::headless_backend* backend_;
  std::unique_ptr<platform::ui::application> app_;
};

// headless_ui with a skin loaded and a frame of type Window attached to one
// of its skin windows, whose controls it finds and whose places it lists.
template <class Window>
class skin_window : public headless_ui {
 protected:
  // Loads the skin of `config`, makes the frame of window type `type` and
  // attaches it to the skin window `name`, which becomes root.
  void attach(const std::wstring& config, const wchar_t* type, const wchar_t* name) {
    skin = platform::skin::LoadStyleW(config.c_str());
    ASSERT_NE(0u, skin);
    ASSERT_TRUE(frame.create_frame(type));
    ASSERT_EQ(1, platform::skin::WindowManager_Attach(skin, frame.handle(), name));
    root = find(name);
  }
  void TearDown() override {
    frame.destroy();
    platform::skin::ReleaseStyle(skin);
  }
  platform::skin::control find(const wchar_t* name) {
    return platform::skin::GetPluginByName(frame.handle(), name);
  }
  // Every control's place in the window (hidden ones too), by name.
  std::map<std::wstring, platform::ui::rect> places() {
    std::map<std::wstring, platform::ui::rect> out;
    collect(root, out);
    return out;
  }

  platform::skin::skin_handle skin = 0;
  Window frame;
  platform::skin::control root;

 private:
  static void collect(platform::skin::control c, std::map<std::wstring, platform::ui::rect>& out) {
    for (; c; c = c.next_sibling()) {
      out[c.name()] = c.get_rect();
      collect(c.first_child(), out);
    }
  }
};

// The test skin with a frame of type Window attached to its skin window
// "test_window".
template <class Window>
class test_skin_window : public skin_window<Window> {
 protected:
  void SetUp() override { this->attach(test_skin_config(), L"test", L"test_window"); }
};

}  // namespace qel_test
