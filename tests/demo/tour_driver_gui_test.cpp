// The tour driver against a test frame: real clicks reach the named button,
// and a step that cannot be done fails with its name, what it waited for, a
// screenshot and a non-zero end.
#include "client/ui/tour/driver.h"

#include "platform/desktop/desktop.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/window.h"
#include "tests/platform/skin_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/gui/gui_support.h"

#include <boost/filesystem/operations.hpp>

namespace {

namespace fs = boost::filesystem;
using namespace platform::skin;

// Records the controls clicked; with menus on, a click pops a menu up
// through the desktop services and records the choice.
class click_frame : public platform::ui::window {
 public:
  std::vector<std::wstring> clicked_controls;
  bool menus = false;
  std::vector<std::optional<int>> chosen;
  // With modal on, a click runs a modal dialog (as a prompt would); its result.
  bool modal = false;
  int modal_result = 0;

 protected:
  platform::ui::LRESULT on_message(platform::ui::message& m) override {
    if (m.id == UM_DULIB_EVENT && reinterpret_cast<const event_record*>(m.lparam)->code == clicked) {
      clicked_controls.push_back(control::from_word(m.wparam).name());
      if (modal) {
        platform::ui::dialog prompt(this);
        modal_result = prompt.do_modal();
      }
      if (menus) {
        platform::desktop::menu_model menu;
        menu.add(1, L"打开");
        platform::desktop::menu_model more;
        more.add(2, L"Delete");
        menu.add_submenu(L"More", more);
        chosen.push_back(platform::desktop::current().popup_menu(handle(), menu, std::nullopt));
      }
    }
    return 0;
  }
};

class TourDriver : public qel_test::wx_ui {
 protected:
  void SetUp() override {
    qel_test::wx_ui::SetUp();
    skin = LoadStyleW(qel_test::test_skin_config().c_str());
    ASSERT_NE(0u, skin);
    ASSERT_TRUE(frame.create_frame(L"tour test"));
    ASSERT_EQ(1, WindowManager_Attach(skin, frame.handle(), L"test_window"));
    frame.show(true);
    // Kept with the other gui tests' pictures, for a person to look at.
    out = fs::path(QEL_SCREENSHOT_DIR) / ("tour-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(out);
    fs::create_directories(out);
  }
  void TearDown() override {
    frame.destroy();
    ReleaseStyle(skin);
    qel_test::wx_ui::TearDown();
  }

  // Runs the tour to its end; the application's exit code.
  int run(const std::string& text) {
    const fs::path file = out / "test.tour";
    qel_test::write_file(file, text);
    qel::tour::driver d({file, out, 0, fs::path()}, qel::tour::read_tour(file), presenter);
    d.start();
    return app().run();
  }

  std::vector<qel::tour::picture> pictures() const { return qel::tour::gallery(out).pictures(); }

  skin_handle skin = 0;
  click_frame frame;
  fs::path out;
};

TEST_F(TourDriver, AClickStepReachesTheNamedButtonAsARealClick) {
  ASSERT_EQ(0, run("shown wait 5s shown test_window test_button\n"
                   "press click test_window test_button\n"));
  EXPECT_EQ(std::vector<std::wstring>{L"test_button"}, frame.clicked_controls);
  const auto shots = pictures();
  ASSERT_EQ(2u, shots.size());
  EXPECT_EQ("02-press.png", shots[1].file);
  EXPECT_EQ("press: click test_window test_button", shots[1].caption);
  EXPECT_FALSE(shots[1].failed);
  EXPECT_TRUE(fs::exists(out / "02-press.png"));
  EXPECT_NE(std::string::npos, qel_test::slurp(out / "index.html").find("02-press.png"));
  EXPECT_TRUE(qel::tour::gallery(out).load_progress()->done);
}

TEST_F(TourDriver, MenuStepsAreAnsweredByTheDesktopDouble) {
  frame.menus = true;
  ASSERT_EQ(0, run("pick menu Delete\n"
                   "press click test_window test_button\n"
                   "taken wait 2s answered\n"
                   "by-id menu #1\n"
                   "again click test_window test_button\n"
                   "taken-again wait 2s answered\n"
                   "none cancel\n"
                   "last click test_window test_button\n"
                   "all-taken wait 2s answered\n"));
  EXPECT_EQ((std::vector<std::optional<int>>{2, 1, std::nullopt}), frame.chosen);
}

// A failed step while a modal dialog runs its own loop still ends the tour:
// the dialog is cancelled and the program's loop ends with the tour's code.
TEST_F(TourDriver, AFailedStepEndsTheTourOverAModalDialog) {
  frame.modal = true;
  EXPECT_EQ(1, run("press click test_window test_button\n"
                   "late wait 300ms text test_window test_label never\n"));
  EXPECT_EQ(std::vector<std::wstring>{L"test_button"}, frame.clicked_controls);
  EXPECT_EQ(platform::ui::IDCANCEL, frame.modal_result);
}

TEST_F(TourDriver, StepsThatCannotBeDoneFailWithTheirNameAndAScreenshot) {
  struct fail_case {
    std::string step;
    std::string file;
    std::string waited_for;
  };
  const std::vector<fail_case> cases = {
      {"late wait 300ms text test_window test_label never", "02-late-failed.png",
       "waited for text test_window test_label never (300 ms)"},
      {"nobody click test_window no_such_control", "02-nobody-failed.png",
       "waited for a control named no_such_control in the window test_window"},
      {"elsewhere click other_window test_button", "02-elsewhere-failed.png",
       "waited for the window other_window to be open"},
      {"unanswered wait 300ms answered", "02-unanswered-failed.png", "waited for answered (300 ms)"},
  };
  for (const fail_case& c : cases) {
    SCOPED_TRACE(c.step);
    EXPECT_EQ(1, run("first menu never\n" + c.step + "\nnever shot\n"));
    const auto shots = pictures();
    ASSERT_EQ(2u, shots.size());
    EXPECT_TRUE(shots[1].failed);
    EXPECT_EQ(c.file, shots[1].file);
    EXPECT_EQ(0u, shots[1].detail.find(c.waited_for)) << shots[1].detail;
    EXPECT_TRUE(fs::exists(out / c.file));
    EXPECT_TRUE(frame.clicked_controls.empty());
  }
}

}  // namespace
