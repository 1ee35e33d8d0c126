// The ground of the content controllers' tests: the local site with its web
// API, a real qel::server talking to it, and recording views.
//
// Controllers are made with make(), which keeps them in the fixture: the
// server is destroyed first (TearDown), so its request thread never calls a
// controller or a view that is gone.
//
// Thread safety: the server's request thread calls the controllers and the
// views while the test reads them; the views lock themselves.
#pragma once

#include "client/controllers/user.h"
#include "client/core/text.h"
#include "client/webapi/server.h"
#include "tests/fakesite/web_api.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qel_test {

class content_site : public ::testing::Test {
 protected:
  content_site();
  void TearDown() override;

  // A controller (Controller(args...)) kept until the fixture ends.
  template <class Controller, class... Args>
  Controller& make(Args&&... args) {
    auto made = std::make_shared<Controller>(std::forward<Args>(args)...);
    controllers_.push_back(made);
    return *made;
  }

  // The bodies the site received at path, oldest first.
  std::vector<std::string> bodies(const std::string& path) const;
  // The "pagenum" of each request received at path.
  std::vector<std::string> pages_asked(const std::string& path) const;

  // Polls `done` until it holds, at most 10 s.
  static bool wait_until(const std::function<bool()>& done);
  // Waits until `view` has received `count` calls of that sort and kind.
  static bool wait_calls(const recording_view& view, view_call::kind_of_call what, int kind, std::size_t count);
  // The calls of that sort and kind, in order.
  static std::vector<view_call> calls_of(const recording_view& view, view_call::kind_of_call what, int kind);

  // Checks that every record shown with its picture (kind) holds in its
  // cached file the bytes the site serves for the address that the record's
  // list gave it, and that no record was shown twice.
  static void expect_own_pictures(const recording_view& view, int list_kind, int item_kind);

  // Makes the site serve images named after each record's image (so each
  // address has bytes of its own).
  void serve_images(const std::vector<std::string>& names);

  // n videos "<prefix>0".. with images "<prefix>0.jpg"...
  std::vector<fakesite::video> numbered_videos(const std::string& prefix, int n);

  // Rewrites the URL table so that the host of `attribute` ("signinhost")
  // refuses every connection; call it before the table's first use.
  void host_refuses(const std::string& attribute);

  static std::wstring wide(const std::string& text) { return qel::utf8_to_wide(text); }

  // Gives the user the site's account as a sign-in leaves it: its name,
  // token and id.
  void as_signed_in(qel::user& user) const {
    const fakesite::account account = api.current_account();
    user.username = wide(account.username);
    user.access_token = wide(account.access_token);
    user.user_id = wide(account.user_id);
  }

  recording_view view;
  recording_view other_view;
  fakesite::web_api api;
  std::unique_ptr<qel::server> server;

 private:
  std::vector<std::shared_ptr<void>> controllers_;
};

}  // namespace qel_test
