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

// headless_ui with the test skin loaded and a frame of type Window attached
// to its skin window "test_window".
template <class Window>
class test_skin_window : public headless_ui {
 protected:
  void SetUp() override {
    skin = platform::skin::LoadStyleW(test_skin_config().c_str());
    ASSERT_NE(0u, skin);
    ASSERT_TRUE(frame.create_frame(L"test"));
    ASSERT_EQ(1, platform::skin::WindowManager_Attach(skin, frame.handle(), L"test_window"));
  }
  void TearDown() override {
    frame.destroy();
    platform::skin::ReleaseStyle(skin);
  }
  platform::skin::control find(const wchar_t* name) {
    return platform::skin::GetPluginByName(frame.handle(), name);
  }

  platform::skin::skin_handle skin = 0;
  Window frame;
};

}  // namespace qel_test
