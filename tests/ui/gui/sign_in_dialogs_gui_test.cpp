// The sign-in and add-download dialogs as real windows against the local
// site: typed, tabbed and clicked with real input, photographed in both
// skins.
#include "client/controllers/user.h"
#include "client/core/ui_text.h"
#include "client/ui/dialogs/add_download_dialog.h"
#include "client/ui/dialogs/login_dialog.h"
#include "client/ui/prompt_dialog.h"
#include "client/webapi/server.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/application.h"
#include "platform/ui/wx/wx_backend.h"
#include "tests/fakesite/web_api.h"
#include "tests/ui/gui/gui_support.h"
#include "tests/ui/gui/program_folder.h"
#include "tests/ui/gui/skinned_ui.h"
#include "tests/ui/gui/x_server.h"

#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace platform::skin;
using platform::ui::wx_backend;

std::wstring wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

struct login_frame_double : qel::login_frame {
  void OnSignedIn() override { ++signed_in_calls; }
  platform::ui::HWND frame_handle() const override { return 0; }
  int signed_in_calls = 0;
};

struct add_frame_double : qel::add_download_frame {
  void AddDownloadByUuid(const std::wstring& id) override { ids.push_back(id); }
  void AddDownloadByAddress(const std::wstring& address) override { addresses.push_back(address); }
  std::vector<std::wstring> ids;
  std::vector<std::wstring> addresses;
};

class DialogsGui : public qel_test::skinned_ui {
 protected:
  void SetUp() override {
    qel_test::skinned_ui::SetUp();
    // Credentials the simulated keyboard types without shifted keys.
    api.set_account({"tester", "secret99", "token-gui", "123", "Tester"});
    qel_test::enter_program_folder(api);
  }
  void use_skin(const char* name) {
    ASSERT_TRUE(qel_test::skinned_ui::use_skin(boost::filesystem::path(QEL_PROGRAM_SKINS) / name / "config.xml"));
  }
  wxWindow* native(platform::ui::dialog& d, const wchar_t* name) {
    return presenter->native(GetPluginByName(d.handle(), name));
  }
  // The dialog is mapped with its controls, so real input reaches it.
  bool shown(platform::ui::dialog& d, const wchar_t* control = L"button_denglu") {
    return qel_test::on_screen(wx_backend::native(d.handle())) && native(d, control) != nullptr;
  }
  bool has_keyboard(platform::ui::dialog& d, const wchar_t* control) {
    return qel_test::has_keyboard(native(d, control));
  }
  std::wstring text(platform::ui::dialog& d, const wchar_t* control) {
    return GetPluginByName(d.handle(), control).text();
  }
  // How long the click that ends a dialog may take before give_up: as long
  // as any step may wait, so a slow machine is no fault.
  static int give_up_ms() { return qel_test::gui_script::step_limit_ms(); }
  // The last step of a script that went wrong: Escape closes a prompt the
  // dialog may have opened, then the dialog ends with 99, so no test hangs.
  static void give_up(platform::ui::dialog& d) {
    wxUIActionSimulator().Char(WXK_ESCAPE);
    d.end_dialog(99);
  }
  void photograph(platform::ui::dialog& d, const std::string& picture) {
    EXPECT_TRUE(qel_test::save_screenshot(wx_backend::native(d.handle()), QEL_SCREENSHOT_DIR, picture));
  }

  fakesite::web_api api;
};

TEST_F(DialogsGui, ARealSignInTypedAndClicked) {
  use_skin("VelmoraSkin");
  qel::server server;
  qel::user user(&server);
  login_frame_double frame;
  CLogin login;
  login.set_main_frame(&frame);
  login.set_user(&user);

  qel_test::gui_script script;
  script
      // The dialog opens with the keyboard in the name box.
      .when([&] { return shown(login) && native(login, L"edit_name") == wxWindow::FindFocus(); },
            [&] {
              auto* password = dynamic_cast<wxTextCtrl*>(native(login, L"edit_password"));
              ASSERT_NE(nullptr, password);
              EXPECT_TRUE(password->HasFlag(wxTE_PASSWORD));
              wxUIActionSimulator().Text("tester");
            })
      .when([&] { return text(login, L"edit_name") == L"tester"; }, [] { wxUIActionSimulator().Char(WXK_TAB); })
      .when([&] { return native(login, L"edit_password") == wxWindow::FindFocus(); },
            [&] { wxUIActionSimulator().Text("secret99x"); })
      .when([&] { return text(login, L"edit_password") == L"secret99x"; },
            [&] { qel_test::click_on(native(login, L"button_denglu")); })
      .when([&] { return !GetPluginByName(login.handle(), L"static_loginfo").text().empty(); },
            [&] {
              EXPECT_EQ(L"登录失败，请检查用户名和密码", GetPluginByName(login.handle(), L"static_loginfo").text());
              EXPECT_FALSE(login.ended());
              // The clicked button took the keyboard, and the tab ring knows it.
              EXPECT_EQ(GetPluginByName(login.handle(), L"button_denglu"), GetFocusPlugin(login.handle()));
            })
      .then(300, [&] { photograph(login, "login_dialog_refused"); })
      .when(qel_test::clicked_into([&] { return native(login, L"edit_password"); }),
            [] {
              wxUIActionSimulator user;
              user.Char(WXK_END);
              user.Char(WXK_BACK);
            })
      .when([&] { return GetPluginByName(login.handle(), L"edit_password").text() == L"secret99"; }, [] {})
      .then(300, [&] { photograph(login, "login_dialog_typed"); })
      .then(100, [&] { qel_test::click_on(native(login, L"button_denglu")); })
      .then(give_up_ms(), [&] { give_up(login); });  // never reached when the sign-in works
  script.start();
  EXPECT_EQ(platform::ui::IDOK, login.show());
  EXPECT_EQ(1, frame.signed_in_calls);
  EXPECT_EQ(L"tester", user.username);
  EXPECT_EQ(L"token-gui", user.access_token);
  EXPECT_EQ(L"Tester", user.display_name);
  EXPECT_EQ(2u, api.received(fakesite::web_api::token_path).size());
}

// A sign-in on a site that takes the request and keeps silent: the click on
// "登录" gives the dialog back within the calls' limit (short here) with its
// message, and the dialog answers real input afterwards (typed text arrives,
// "取消" closes it).
TEST_F(DialogsGui, ASignInOnAStalledSiteGivesTheDialogBack) {
  use_skin("VelmoraSkin");
  fakesite::reply stalled = fakesite::reply::text("late");
  stalled.delay = std::chrono::hours(1);
  api.https().on("POST", fakesite::web_api::token_path, stalled);
  qel::http_limits quick = qel::server::sync_call_limits();
  quick.receive_ms = 1000;
  qel::server server(quick, [](bool waiting) {
    if (waiting)
      platform::ui::application::instance()->begin_wait_cursor();
    else
      platform::ui::application::instance()->end_wait_cursor();
  });
  qel::user user(&server);
  login_frame_double frame;
  CLogin login;
  login.set_main_frame(&frame);
  login.set_user(&user);

  qel_test::gui_script script;
  script.when([&] { return shown(login); }, [] {})
      .when(qel_test::clicked_into([&] { return native(login, L"edit_name"); }),
            [] { wxUIActionSimulator().Text("tester"); })
      .when([&] { return GetPluginByName(login.handle(), L"edit_name").text() == L"tester"; }, [] {})
      .when(qel_test::clicked_into([&] { return native(login, L"edit_password"); }),
            [] { wxUIActionSimulator().Text("secret99"); })
      .when([&] { return GetPluginByName(login.handle(), L"edit_password").text() == L"secret99"; }, [] {})
      .then(300, [&] { qel_test::click_on(native(login, L"button_denglu")); })
      .when([&] { return !GetPluginByName(login.handle(), L"static_loginfo").text().empty(); },
            [&] {
              EXPECT_EQ(L"登录失败，请重试", GetPluginByName(login.handle(), L"static_loginfo").text());
              EXPECT_FALSE(login.ended());
              EXPECT_FALSE(wxIsBusy()) << "the wait cursor stayed";
            })
      .then(300, [&] { photograph(login, "login_dialog_stalled_site"); })
      .when(qel_test::clicked_into([&] { return native(login, L"edit_name"); }),
            [] { wxUIActionSimulator().Text("x"); })
      .when([&] { return GetPluginByName(login.handle(), L"edit_name").text() == L"testerx"; }, [] {})
      .then(300, [&] { qel_test::click_on(native(login, L"login_button_quxiao")); })
      .then(give_up_ms(), [&] { give_up(login); });
  script.start();
  EXPECT_EQ(platform::ui::IDCANCEL, login.show());
  EXPECT_EQ(0, frame.signed_in_calls);
  EXPECT_EQ(1u, api.received(fakesite::web_api::token_path).size());
}

TEST_F(DialogsGui, TheEnglishSignInDialogAndItsKeys) {
  qel::use_english_texts();
  use_skin("Skin_EN");
  qel::server server;
  qel::user user(&server);
  user.username = L"remembered";
  user.auto_login = true;
  CLogin login;
  login.set_user(&user);

  qel_test::gui_script script;
  // Tab goes round the ring, a step each once the one before has moved the
  // keyboard on: name, password, sign-in, cancel and back to the name.
  script.when([&] { return shown(login) && has_keyboard(login, L"edit_name"); },
              [&] {
                EXPECT_EQ(L"remembered", static_cast<wxTextCtrl*>(native(login, L"edit_name"))->GetValue());
                photograph(login, "login_dialog_en");
                wxUIActionSimulator().Char(WXK_TAB);
              })
      .when([&] { return has_keyboard(login, L"edit_password"); }, [] { wxUIActionSimulator().Char(WXK_TAB); })
      .when([&] { return has_keyboard(login, L"button_denglu"); }, [] { wxUIActionSimulator().Char(WXK_TAB); })
      .when([&] { return has_keyboard(login, L"login_button_quxiao"); }, [] { wxUIActionSimulator().Char(WXK_TAB); })
      .when([&] { return has_keyboard(login, L"edit_name"); },
            [] { wxUIActionSimulator().Char(WXK_RETURN); })  // the password is empty
      .when([&] { return !GetPluginByName(login.handle(), L"static_loginfo").text().empty(); },
            [&] {
              EXPECT_EQ(L"Please enter your password", GetPluginByName(login.handle(), L"static_loginfo").text());
              wxUIActionSimulator().Char(WXK_ESCAPE);
            })
      .then(give_up_ms(), [&] { give_up(login); });
  script.start();
  EXPECT_EQ(platform::ui::IDCANCEL, login.show());
  EXPECT_EQ(0u, api.received(fakesite::web_api::token_path).size());
}

TEST_F(DialogsGui, AnAddressTypedIntoTheAddDownloadDialog) {
  for (const char* name : {"VelmoraSkin", "Skin_EN"}) {
    use_skin(name);
    add_frame_double frame;
    CAddBroadcastAdr adder;
    adder.set_main_frame(&frame);
    const std::string address = "http://" + api.site_host() + "/v-0123abcd-89ab-cdef-0123-456789abcdef.html";
    qel_test::gui_script script;
    script
        .when([&] { return shown(adder, L"xiazaizhong_tianjia_dizhi"); }, [] {})
        .when(qel_test::clicked_into(
                  [&] { return presenter->native(GetPluginByName(adder.handle(), L"xiazaizhong_tianjia_dizhi")); }),
              [&] { wxUIActionSimulator().Text(address.c_str()); })
        .when([&] { return GetPluginByName(adder.handle(), L"xiazaizhong_tianjia_dizhi").text() == wide(address); },
              [] {})
        .then(300,
              [&] {
                EXPECT_TRUE(qel_test::save_screenshot(wx_backend::native(adder.handle()), QEL_SCREENSHOT_DIR,
                                                      std::string("add_download_dialog_") + name));
                qel_test::click_on(presenter->native(GetPluginByName(adder.handle(), L"tianjia_start_load")));
              })
        .then(give_up_ms(), [&] { give_up(adder); });
    script.start();
    EXPECT_EQ(platform::ui::IDOK, adder.do_modal()) << name;
    EXPECT_EQ(std::vector<std::wstring>{L"0123abcd-89ab-cdef-0123-456789abcdef"}, frame.ids) << name;
    EXPECT_TRUE(frame.addresses.empty()) << name;
    drop_skin();
  }
}

// The add-download dialog from the keyboard alone: the address field has
// the keyboard when the dialog opens; Enter on the empty field asks for an
// address and, the prompt confirmed, the dialog stays; a typed address and
// Enter add the download and end the dialog with OK.
TEST_F(DialogsGui, TheAddDownloadDialogFromTheKeyboard) {
  use_skin("VelmoraSkin");
  add_frame_double frame;
  CAddBroadcastAdr adder;
  adder.set_main_frame(&frame);
  const std::string address = "http://" + api.site_host() + "/v-0123abcd-89ab-cdef-0123-456789abcdef.html";
  auto field = [&] { return presenter->native(GetPluginByName(adder.handle(), L"xiazaizhong_tianjia_dizhi")); };
  // The prompt: another dialog of the program on the screen.
  auto prompt = [&]() -> platform::ui::HWND {
    for (wxWindow* top : wxTopLevelWindows) {
      if (dynamic_cast<wxDialog*>(top) && top != wx_backend::native(adder.handle()) && qel_test::on_screen(top)) {
        return wx_backend::top_handle(top);
      }
    }
    return 0;
  };
  auto prompt_ok = [&]() -> wxWindow* {
    const platform::ui::HWND at = prompt();
    return at ? presenter->native(GetPluginByName(at, L"promptdialog_button_queding")) : nullptr;
  };
  qel_test::gui_script script;
  script.when([&] { return shown(adder, L"xiazaizhong_tianjia_dizhi") && qel_test::has_keyboard(field()); },
              [] { wxUIActionSimulator().Char(WXK_RETURN); })
      .when([&] { return prompt() && qel_test::on_screen(prompt_ok()) && qel_test::placed(prompt_ok()); },
            [&] { EXPECT_FALSE(adder.ended()); })
      .then(300,
            [&] {
              EXPECT_TRUE(qel_test::save_screen(QEL_SCREENSHOT_DIR, "add_download_dialog_empty_enter"));
              qel_test::click_on(prompt_ok());
            })
      .when([&] { return !prompt() && qel_test::has_keyboard(field()); },
            [&] {
              EXPECT_FALSE(adder.ended());
              wxUIActionSimulator().Text(address.c_str());
            })
      .when([&] { return GetPluginByName(adder.handle(), L"xiazaizhong_tianjia_dizhi").text() == wide(address); },
            [] { wxUIActionSimulator().Char(WXK_RETURN); })
      .then(give_up_ms(), [&] { give_up(adder); });
  script.start();
  EXPECT_EQ(platform::ui::IDOK, adder.do_modal());
  EXPECT_EQ(std::vector<std::wstring>{L"0123abcd-89ab-cdef-0123-456789abcdef"}, frame.ids);
  EXPECT_TRUE(frame.addresses.empty());
  drop_skin();
}

// Each dialog's window is named as its caption reads, in the skin's
// language, for the window manager and the task list (WM_NAME and
// _NET_WM_NAME on the X server).
TEST_F(DialogsGui, EachDialogIsNamedByItsCaption) {
  struct dialog_case {
    const char* skin;
    std::function<std::unique_ptr<platform::ui::dialog>()> make;
    std::wstring title;
  };
  auto login = [] { return std::make_unique<CLogin>(); };
  auto adder = [] { return std::make_unique<CAddBroadcastAdr>(); };
  auto prompt = [] {
    auto d = std::make_unique<CPromptDialog>();
    d->set_text(L"?");
    return d;
  };
  const dialog_case cases[] = {
      {"VelmoraSkin", login, L"用户登录"},   {"VelmoraSkin", adder, L"添加下载"},
      {"VelmoraSkin", prompt, L"提示"},      {"Skin_EN", login, L"Sign in"},
      {"Skin_EN", adder, L"Add a download"}, {"Skin_EN", prompt, L"Prompt"},
  };
  for (const dialog_case& c : cases) {
    use_skin(c.skin);
    std::unique_ptr<platform::ui::dialog> d = c.make();
    qel_test::x_window_title seen;
    qel_test::gui_script script;
    script.when([&] { return qel_test::on_screen(wx_backend::native(d->handle())); },
                [&] {
                  seen = qel_test::x_title(wx_backend::native(d->handle()));
                  d->end_dialog(platform::ui::IDCANCEL);
                })
        .then(give_up_ms(), [&] { give_up(*d); });
    script.start();
    d->do_modal();
    const std::string expected = wxString(c.title).utf8_string();
    EXPECT_EQ(expected, seen.wm_name) << c.skin;
    EXPECT_EQ(expected, seen.net_wm_name) << c.skin;
    drop_skin();
  }
}

}  // namespace
