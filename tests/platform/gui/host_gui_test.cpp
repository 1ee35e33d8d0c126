// Child windows with natives of their own, hosted in skin placeholders.
#include "platform/skin/toolkit.h"
#include "platform/ui/window.h"
#include "platform/ui/wx/wx_backend.h"
#include "platform/ui/wx/wx_native.h"
#include "tests/platform/skin_fixture.h"
#include "tests/ui/gui/gui_support.h"

#include <wx/listbox.h>
#include <wx/panel.h>

namespace {

using namespace platform::skin;
using platform::ui::wx_backend;

// A window class with a native of its own, as a web view would be.
class list_window : public platform::ui::window, public platform::ui::wx_native_source {
 public:
  // Destroys the window while the list_window part still exists; once the base destructor runs,
  // virtual calls no longer reach this class's overrides.
  ~list_window() override { destroy(); }
  // The list box is created as a child of the given parent, and wxWidgets deletes children with
  // their parent, so this class keeps no pointer to it.
  wxWindow* make_native(wxWindow* parent, int id) override {
    auto* list = new wxListBox(parent, id);
    list->Append("first row");
    list->Append("second row");
    return list;
  }
};

using HostGui = qel_test::wx_ui;

TEST_F(HostGui, AChildNativeSitsInItsPlaceholderAndDiesWithIt) {
  const skin_handle skin = LoadStyleW(qel_test::test_skin_config().c_str());
  ASSERT_NE(0u, skin);
  platform::ui::window frame;
  ASSERT_TRUE(frame.create_frame(L"host"));
  ASSERT_EQ(1, WindowManager_Attach(skin, frame.handle(), L"test_window"));
  list_window list;
  platform::ui::window plain;
  ASSERT_TRUE(list.create_child(frame, 9));
  ASSERT_TRUE(plain.create_child(frame, 10));
  EXPECT_EQ(9, list.id());
  // The two windows differ in where their native comes from: list supplies its own through
  // make_native, while plain has no such source and gets a wxPanel.
  EXPECT_NE(nullptr, dynamic_cast<wxListBox*>(wx_backend::native(list.handle())));
  EXPECT_NE(nullptr, dynamic_cast<wxPanel*>(wx_backend::native(plain.handle())));
  EXPECT_EQ(list.handle(), wx_backend::handle_of(wx_backend::native(list.handle())));

  const control place = GetPluginByName(frame.handle(), L"test_host");
  ASSERT_TRUE(place.host_window(list.handle()));
  frame.show(true);

  qel_test::gui_script script;
  // The checks wait for two things: the frame on the screen, and the list box moved from its first
  // parent to the placeholder's native.
  script
      .when([&] { return wx_backend::native(frame.handle())->IsShownOnScreen() &&
                         wx_backend::native(list.handle())->GetParent() == presenter->native(place); },
            [&] {
              wxWindow* native = wx_backend::native(list.handle());
              EXPECT_EQ(presenter->native(place), native->GetParent());
              // make_native gives the list box no size, so 180 by 60 has to come from being
              // hosted.
              EXPECT_EQ(wxSize(180, 60), native->GetSize());
              EXPECT_TRUE(native->IsShownOnScreen());
            })
      .then(200,
            [&] {
              EXPECT_TRUE(qel_test::save_screenshot(wx_backend::native(frame.handle()), QEL_SCREENSHOT_DIR,
                                                    "hosted_list"));
              // Only the placeholder is deleted here. The next step waits for the list's native to
              // be gone instead of expecting it at once.
              Plugin_Delete(place);
            })
      .when([&] { return wx_backend::native(list.handle()) == nullptr; }, [&] { app().quit(0); });
  script.start();
  app().run();

  // The placeholder took the native with it; the window itself lives on.
  EXPECT_EQ(nullptr, wx_backend::native(list.handle()));
  EXPECT_TRUE(platform::ui::is_window(list.handle()));
  // The children go before the frame, and the skin is released last, after the frame attached to
  // it.
  list.destroy();
  plain.destroy();
  frame.destroy();
  ReleaseStyle(skin);
}

}  // namespace
