// CLogin: the modal sign-in dialog on the skin window "login_window3". It
// takes the account name and password into the frame's qel::user, keeps the
// remember-me box and signs in synchronously through qel::user::login; OK
// ends it after a sign-in, Cancel and Escape give IDCANCEL. Empty fields and
// failed sign-ins are told in "static_loginfo" and the dialog stays open: the
// site's refusal of the name or password apart from a site out of reach.
// The registration and password-recovery pages open in the user's browser,
// on the account host of the URL table.
//
// Keys: Tab walks the ring "edit_name", "edit_password", "button_denglu",
// "login_button_quxiao" (a focus outside it goes to the first), Enter signs
// in, Escape cancels.
//
// The frame holds one instance, gives it itself and its user before show();
// the dialog keeps no credentials of its own.
//
// Thread safety: UI thread only; the sign-in blocks it while the dialog is
// modal.
#pragma once

#include "client/ui/dialogs/login_frame.h"
#include "client/ui/event_table.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/window.h"

#include <string>

namespace qel {
class user;
}

class CLogin : public platform::ui::dialog {
 public:
  explicit CLogin(platform::ui::window* parent = nullptr);
  ~CLogin() override;

  void set_main_frame(qel::login_frame* frame) { main_frame = frame; }
  void set_user(qel::user* signing_in) { user = signing_in; }

  // The frame's ShowLogin: nothing (0) while the dialog is open; otherwise
  // runs it modally and, when it ends with OK, calls the frame's
  // OnSignedIn. The dialog's result.
  int show();

  // The result of the last sign-in attempt.
  bool signed_in() const { return signed_in_; }
  // The remember-me box as the user left it.
  bool remember() const { return remember_; }

 protected:
  int on_create() override;
  bool on_key_down(unsigned key) override;
  platform::ui::LRESULT on_message(platform::ui::message& m) override;

 private:
  int on_sign_in_click(platform::skin::control, std::intptr_t, std::intptr_t);
  int on_register_click(platform::skin::control, std::intptr_t, std::intptr_t);
  int on_forgotten_click(platform::skin::control, std::intptr_t, std::intptr_t);
  int on_cancel_click(platform::skin::control, std::intptr_t, std::intptr_t);
  int on_remember_toggled(platform::skin::control, std::intptr_t, std::intptr_t);

  void sign_in();
  void show_message(const std::wstring& text);
  void open_account_page(const char* path);
  void focus_next();

  static const qel::event_row<CLogin> events[];

  qel::login_frame* main_frame = nullptr;
  qel::user* user = nullptr;
  bool signed_in_ = false;
  bool remember_ = false;

  platform::skin::control sign_in_button;
  platform::skin::control forgotten_button;
  platform::skin::control register_button;
  platform::skin::control name_edit;
  platform::skin::control password_edit;
  platform::skin::control message_line;
  platform::skin::control remember_box;
  platform::skin::control cancel_button;
};
