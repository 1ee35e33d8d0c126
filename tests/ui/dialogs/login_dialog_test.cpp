// The sign-in dialog on the headless back end with the program's skins,
// signing in against the local site.
#include "client/ui/dialogs/login_dialog.h"

#include "client/controllers/user.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/webapi/server.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/dialogs/dialog_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace platform::skin;
using fakesite::web_api;
using platform::ui::dialog;

// The frame as the dialog sees it: a window attached to a small skin of its
// own that holds "btn_login", and the count of OnSignedIn calls.
class frame_double : public qel::login_frame {
 public:
  // Writes a skin of one panel and one button to disk and attaches the window to it. The skin has
  // to be loaded and the window created before WindowManager_Attach can join them.
  frame_double() {
    const auto folder = qel_test::fresh_dir("frame_skin");
    qel_test::write_file(folder / "config.xml", R"(<skin><xrc file="f.xrc"/></skin>)");
    qel_test::write_file(folder / "f.xrc", R"(<resource>
      <object class="wxPanel" name="frame_window"><size>300,100</size>
        <object class="wxButton" name="btn_login"><label>Sign in</label></object>
      </object></resource>)");
    skin = LoadStyleW((folder / "config.xml").wstring().c_str());
    window.create_frame(L"frame");
    WindowManager_Attach(skin, window.handle(), L"frame_window");
  }
  ~frame_double() override {
    // The window is still attached to the skin, so it goes first.
    window.destroy();
    ReleaseStyle(skin);
  }
  void OnSignedIn() override { ++signed_in_calls; }
  platform::ui::HWND frame_handle() const override { return window.handle(); }
  control login_button() const { return GetPluginByName(window.handle(), L"btn_login"); }

  int signed_in_calls = 0;

 private:
  skin_handle skin = 0;
  platform::ui::window window;
};

class LoginDialog : public qel_test::dialog_test {
 protected:
  void SetUp() override {
    dialog_test::SetUp();
    // Made after the base SetUp, once the current folder holds the URL table. login is given plain
    // pointers to frame and user, and user one to server; the order of the members destroys login
    // first, then user, then server.
    server = std::make_unique<qel::server>();
    user = std::make_unique<qel::user>(server.get());
    login.set_main_frame(&frame);
    login.set_user(user.get());
  }

  // The frame's ShowLogin with a user who does what answer says.
  int show(std::function<void(dialog&)> answer) {
    // Queued before login.show(), which runs the dialog to its end. The answer has therefore run
    // by the time show returns, and may capture the test's locals by reference.
    ui().push_modal_answer(std::move(answer));
    return login.show();
  }
  std::wstring message(dialog& d) { return find(d, L"static_loginfo").text(); }
  // Counts the sign-ins that reached the site, so 0 proves that the dialog stopped by itself.
  std::size_t token_requests() const { return api.received(web_api::token_path).size(); }
  std::wstring account_name() const { return qel::utf8_to_wide(api.current_account().username); }
  std::wstring account_password() const { return qel::utf8_to_wide(api.current_account().password); }
  void type_account(dialog& d, const std::wstring& name, const std::wstring& password) {
    type(d, L"edit_name", name);
    type(d, L"edit_password", password);
  }

  frame_double frame;
  std::unique_ptr<qel::server> server;
  std::unique_ptr<qel::user> user;
  CLogin login;
};

TEST_F(LoginDialog, EmptyFieldsAreToldWithoutAnyRequest) {
  // entry is the index of the expected text in ui_text: 7 when both fields are empty, 8 without a
  // name, 9 without a password. Enter and the button must lead to the same checks.
  const struct {
    const wchar_t* name;
    const wchar_t* password;
    bool by_enter;
    int entry;
  } rows[] = {
      {L"", L"", true, 7},
      {L"", L"", false, 7},
      {L"", L"secret", false, 8},
      {L"tester", L"", true, 9},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(platform::ui::IDCANCEL, show([&](dialog& d) {
      type_account(d, row.name, row.password);
      if (row.by_enter) {
        // Enter is used up by the dialog and moves the focus to the sign-in button.
        EXPECT_TRUE(ui().key(d, platform::ui::VK_RETURN));
        EXPECT_EQ(find(d, L"button_denglu"), GetFocusPlugin(d.handle()));
      } else {
        click(find(d, L"button_denglu"));
      }
      EXPECT_EQ(qel::ui_text[row.entry], message(d)) << row.entry;
      EXPECT_FALSE(d.ended());
      // The message leaves the dialog open, so it has to be ended here; this is where IDCANCEL
      // comes from.
      ui().escape(d);
    }));
  }
  EXPECT_EQ(0u, token_requests());
  EXPECT_EQ(0, frame.signed_in_calls);
  EXPECT_FALSE(login.signed_in());
}

TEST_F(LoginDialog, AWrongPasswordKeepsTheDialogOpenAndTheRightOneSignsIn) {
  EXPECT_EQ(platform::ui::IDOK, show([&](dialog& d) {
    type_account(d, account_name(), L"wrong");
    click(find(d, L"button_denglu"));
    // The site answered: its refusal, not a site out of reach.
    EXPECT_EQ(qel::ui_text[26], message(d));
    EXPECT_FALSE(d.ended());
    EXPECT_FALSE(login.signed_in());
    EXPECT_EQ(0, frame.signed_in_calls);

    // Just the password is typed again: the refused try has to leave the name in its box.
    type(d, L"edit_password", account_password());
    click(find(d, L"button_denglu"));
    EXPECT_TRUE(d.ended());
  }));
  EXPECT_TRUE(login.signed_in());
  EXPECT_EQ(1, frame.signed_in_calls);
  // One request for the refused password and one for the right one.
  EXPECT_EQ(2u, token_requests());
  EXPECT_EQ(account_name(), user->username);
  EXPECT_EQ(qel::utf8_to_wide(api.current_account().access_token), user->access_token);
  EXPECT_FALSE(user->auto_login);
}

// A site that refuses the connection never answered: try again, not "check
// the name and password".
TEST_F(LoginDialog, ASignInThatThrowsIsAFailedSignIn) {
  // The table is changed after server was made, and the sign-in still goes to the closed port: the
  // host is read later than that.
  write_url_table("signinhost", "127.0.0.1:" + std::to_string(fakesite::closed_port()));
  EXPECT_EQ(platform::ui::IDCANCEL, show([&](dialog& d) {
    type_account(d, account_name(), account_password());
    EXPECT_TRUE(ui().key(d, platform::ui::VK_RETURN));
    // A refusal by the site gives entry 26; a connection that fails gives entry 10.
    EXPECT_EQ(qel::ui_text[10], message(d));
    EXPECT_FALSE(d.ended());
    ui().escape(d);
  }));
  EXPECT_FALSE(login.signed_in());
  EXPECT_EQ(0, frame.signed_in_calls);
  EXPECT_NE(std::string::npos, qel_test::log_text().find("CLogin::SignIn--->"));
}

TEST_F(LoginDialog, RememberedNamePrefillsTheNextOpening) {
  EXPECT_EQ(platform::ui::IDOK, show([&](dialog& d) {
    EXPECT_EQ(0, find(d, L"login_checkbox").check());
    EXPECT_EQ(L"", find(d, L"edit_name").text());
    click(find(d, L"login_checkbox"));
    type_account(d, account_name(), account_password());
    click(find(d, L"button_denglu"));
  }));
  EXPECT_TRUE(user->auto_login);

  // The name comes back with the tick; the password does not and has to be typed again.
  EXPECT_EQ(platform::ui::IDOK, show([&](dialog& d) {
    EXPECT_EQ(account_name(), find(d, L"edit_name").text());
    EXPECT_EQ(L"", find(d, L"edit_password").text());
    EXPECT_EQ(1, find(d, L"login_checkbox").check());
    EXPECT_TRUE(login.remember());
    click(find(d, L"login_checkbox"));  // unticked: forgotten at the next sign-in
    EXPECT_FALSE(login.remember());
    type(d, L"edit_password", account_password());
    click(find(d, L"button_denglu"));
  }));
  // Signing in unticked clears what the first sign-in had stored.
  EXPECT_FALSE(user->auto_login);
  EXPECT_EQ(2, frame.signed_in_calls);
}

// A tick that was cancelled is gone at the next opening, from the box and
// from what the sign-in remembers.
TEST_F(LoginDialog, ATickThenCancelIsForgottenAtTheNextOpening) {
  // The tick counts while the dialog is open, but cancelling does not store it in
  // user->auto_login, so the next opening starts unticked.
  EXPECT_EQ(platform::ui::IDCANCEL, show([&](dialog& d) {
    click(find(d, L"login_checkbox"));
    EXPECT_TRUE(login.remember());
    click(find(d, L"login_button_quxiao"));
  }));
  EXPECT_EQ(platform::ui::IDOK, show([&](dialog& d) {
    EXPECT_EQ(0, find(d, L"login_checkbox").check());
    EXPECT_FALSE(login.remember());
    type_account(d, account_name(), account_password());
    click(find(d, L"button_denglu"));
  }));
  EXPECT_FALSE(user->auto_login);
}

TEST_F(LoginDialog, TabWalksTheRing) {
  show([&](dialog& d) {
    const control ring[] = {find(d, L"edit_name"), find(d, L"edit_password"), find(d, L"button_denglu"),
                            find(d, L"login_button_quxiao")};
    EXPECT_EQ(ring[0], GetFocusPlugin(d.handle()));
    // step % 4 wraps the index: steps 1 to 3 reach the password box, the sign-in button and the
    // cancel button, and step 4 is back at ring[0], the name box.
    for (int step = 1; step <= 4; ++step) {
      EXPECT_TRUE(ui().key(d, platform::ui::VK_TAB));
      EXPECT_EQ(ring[step % 4], GetFocusPlugin(d.handle())) << step;
    }
    SetFocusPlugin(d.handle(), find(d, L"login_checkbox"));  // outside the ring
    EXPECT_TRUE(ui().key(d, platform::ui::VK_TAB));
    EXPECT_EQ(ring[0], GetFocusPlugin(d.handle()));
    EXPECT_FALSE(ui().key(d, 'A'));  // other keys go on to the box
    EXPECT_FALSE(d.ended());
    ui().escape(d);
  });
}

TEST_F(LoginDialog, EscapeAndCancelGiveTwo) {
  EXPECT_EQ(platform::ui::IDCANCEL, show([&](dialog& d) { ui().escape(d); }));
  EXPECT_EQ(L"", frame.login_button().props().style);  // Escape skips the button's look

  // Taken after the Escape run, so the later comparison measures the cancel click alone.
  const int redraws = frame.login_button().props().redraws;
  EXPECT_EQ(platform::ui::IDCANCEL, show([&](dialog& d) { click(find(d, L"login_button_quxiao")); }));
  EXPECT_EQ(L"hand_cur", frame.login_button().props().style);
  EXPECT_LT(redraws, frame.login_button().props().redraws);
  EXPECT_EQ(0, frame.signed_in_calls);
  EXPECT_EQ(0u, token_requests());
}

TEST_F(LoginDialog, AnOpenDialogIsNotOpenedAgain) {
  show([&](dialog& d) {
    // Called from inside the running dialog: it returns 0 at once, and the count of modal runs
    // stays at 1. No second answer is queued for it.
    EXPECT_EQ(0, login.show());
    EXPECT_EQ(1u, ui().modal_runs());
    ui().escape(d);
  });
}

TEST_F(LoginDialog, AccountPagesOpenOnTheAccountHost) {
  write_url_table("accounthost", "accounts.orvane.example");
  show([&](dialog& d) {
    // Both buttons open a page through the desktop double and leave the dialog open.
    click(find(d, L"button_zhuce"));
    click(find(d, L"bottom_wangjimima"));
    EXPECT_FALSE(d.ended());
    ui().escape(d);
  });
  EXPECT_EQ((std::vector<std::string>{"https://accounts.orvane.example/reg.jsp",
                                      "https://accounts.orvane.example/forgetpasswd/find_password.jsp"}),
            desktop->opened());
}

TEST_F(LoginDialog, WithoutAnAccountHostThePagesAreOnTheSignInHost) {
  // With no account host set by the test, the page address falls back on the sign-in host.
  show([&](dialog& d) {
    click(find(d, L"button_zhuce"));
    ui().escape(d);
  });
  EXPECT_EQ(std::vector<std::string>{"https://" + api.signin_host() + "/reg.jsp"}, desktop->opened());
}

TEST_F(LoginDialog, BothSkinsHoldTheDialog) {
  // use_skin releases the skin loaded before, so each pass ends its dialog with Escape before the
  // next begins.
  for (const char* name : {"VelmoraSkin", "Skin_EN"}) {
    use_skin(name);
    show([&](dialog& d) {
      for (const wchar_t* control_name :
           {L"button_denglu", L"bottom_wangjimima", L"button_zhuce", L"edit_name", L"edit_password",
            L"static_loginfo", L"login_checkbox", L"login_button_quxiao"}) {
        EXPECT_TRUE(find(d, control_name)) << name;
      }
      ui().escape(d);
    });
    EXPECT_EQ(std::string::npos, qel_test::log_text().find("login_window3窗口绑定失败")) << name;
  }
}

TEST_F(LoginDialog, AFailedAttachIsLoggedAndTheDialogGoesOn) {
  use_skin("VelmoraSkin");
  // With no application skin, find gives no usable control. Tab and Enter are still used up by the
  // dialog, and no sign-in is tried.
  qel::set_app_skin(0);
  EXPECT_EQ(platform::ui::IDCANCEL, show([&](dialog& d) {
    click(find(d, L"button_denglu"));  // no controls: nothing happens
    EXPECT_TRUE(ui().key(d, platform::ui::VK_TAB));
    EXPECT_TRUE(ui().key(d, platform::ui::VK_RETURN));
    EXPECT_FALSE(d.ended());
    ui().escape(d);
  }));
  EXPECT_NE(std::string::npos, qel_test::log_text().find("CLogin::OnCreate--->login_window3窗口绑定失败"));
  EXPECT_EQ(0u, token_requests());
}

}  // namespace
