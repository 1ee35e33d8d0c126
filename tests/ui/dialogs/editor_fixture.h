// Shared set-up of the upload editor's and the my-video edit dialog's tests:
// the headless back end with a program skin, the local site with its URL
// table in the current folder, the real web-API client, the desktop's
// double (scripted chooser, opened addresses) and a frame that records its
// balloons. Prompts are answered by answer_prompt, which keeps their texts.
//
// Thread safety: the test's thread (the headless UI thread).
#pragma once

#include "client/ui/app_skin.h"
#include "client/ui/dialogs/balloon_frame.h"
#include "client/ui/prompt_dialog.h"
#include "client/webapi/server.h"
#include "platform/desktop/desktop_double.h"
#include "platform/skin/toolkit.h"
#include "platform/winhttp/winhttp.h"
#include "tests/fakesite/web_api.h"
#include "tests/platform/skin_fixture.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>

#include <string>
#include <utility>
#include <vector>

namespace qel_test {

struct balloon_recorder : qel::balloon_frame {
  struct balloon {
    std::wstring title;
    std::wstring text;
  };
  void ShowTrayBalloon(platform::ui::HWND, const std::wstring& title, const std::wstring& text) override {
    balloons.push_back({title, text});
  }
  platform::ui::HWND frame_handle() const override { return 0; }
  std::vector<balloon> balloons;
};

class editor_fixture : public headless_ui {
 protected:
  void SetUp() override {
    boost::filesystem::current_path(fresh_dir("program"));
    write_file("urlconfig.xml", api.urlconfig());
    platform::winhttp::set_trusted_certificates(fakesite::ca_file());
    auto d = std::make_unique<platform::desktop::desktop_double>();
    desktop = d.get();
    platform::desktop::install(std::move(d));
    load_skin("VelmoraSkin");
  }
  void TearDown() override {
    qel::set_app_skin(0);
    platform::skin::ReleaseStyle(skin);
    platform::desktop::install(nullptr);
  }
  void load_skin(const char* name) {
    load_skin_file((boost::filesystem::path(QEL_PROGRAM_SKINS) / name / "config.xml").wstring());
  }
  void load_skin_file(const std::wstring& config) {
    if (skin) platform::skin::ReleaseStyle(skin);
    skin = platform::skin::LoadStyleW(config.c_str());
    ASSERT_NE(0u, skin);
    qel::set_app_skin(skin);
  }
  // The next prompt keeps its text and is answered with OK.
  void answer_prompt() {
    ui().push_modal_answer([this](platform::ui::dialog& d) {
      auto* prompt = dynamic_cast<CPromptDialog*>(&d);
      prompts.push_back(prompt ? prompt->box().text() : L"(no prompt)");
      platform::skin::click(platform::skin::GetPluginByName(d.handle(), L"promptdialog_button_queding"));
    });
  }
  static platform::skin::control find(platform::ui::dialog& d, const wchar_t* name) {
    return platform::skin::GetPluginByName(d.handle(), name);
  }
  // The site's sensitive-word checks so far.
  std::size_t checks() const { return api.received(fakesite::web_api::check_path).size(); }
  // From now on the check's reply is cut short: a transport error.
  void cut_check_replies() {
    fakesite::reply cut = fakesite::reply::text("<?xml version=\"1.0\"?>\n<root><status>ok</status></root>");
    cut.cut_after = 20;
    api.http().on("POST", fakesite::web_api::check_path, cut);
  }

  fakesite::web_api api;
  qel::server server;
  platform::desktop::desktop_double* desktop = nullptr;
  balloon_recorder frame;
  std::vector<std::wstring> prompts;
  platform::skin::skin_handle skin = 0;
};

}  // namespace qel_test
