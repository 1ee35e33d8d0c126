// The window layer on wxWidgets: posts from other threads arrive in order
// with their records, records for a window that went away are freed, a
// sender on another thread gets the handler's result, timers tick.
#include "platform/ui/application.h"
#include "platform/ui/window.h"
#include "tests/platform/skin_fixture.h"
#include "tests/ui/gui/gui_support.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform::ui;

constexpr UINT UM_ROW = WM_USER + 1046;
constexpr UINT UM_DOUBLE = WM_USER + 1034;

using row = qel_test::counted_record;

class busy_frame : public window {
 public:
  std::vector<std::wstring> rows;
  int ticks = 0;

 protected:
  void on_timer(std::uintptr_t) override {
    if (++ticks == 3) kill_timer(1);
  }
  LRESULT on_message(message& m) override {
    if (m.id == UM_ROW) {
      if (auto r = m.take<row>()) rows.push_back(r->id);
    }
    return m.id == UM_DOUBLE ? static_cast<LRESULT>(m.wparam * 2) : 0;
  }
};

using WindowLayerGui = qel_test::wx_ui;

TEST_F(WindowLayerGui, PostsSendsAndTimersOnTheEventLoop) {
  busy_frame frame, gone;
  ASSERT_TRUE(frame.create_frame(L"posts"));
  ASSERT_TRUE(gone.create_frame(L"gone"));
  std::atomic<LRESULT> sent{0};
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i) frame.post(UM_ROW, 0, std::make_unique<row>(std::to_wstring(i)));
    gone.post(UM_ROW, 0, std::make_unique<row>(L"gone"));
    sent = send(frame.handle(), UM_DOUBLE, 21, 0);
  });
  gone.destroy();  // its record is queued, or its post fails: freed either way
  frame.set_timer(1, 20);

  qel_test::gui_script script;
  script.when([&] { return sent != 0 && frame.ticks >= 3; }, [&] { app().quit(0); });
  script.start();
  app().run();
  poster.join();

  ASSERT_EQ(100u, frame.rows.size());
  for (int i = 0; i < 100; ++i) EXPECT_EQ(std::to_wstring(i), frame.rows[i]);
  EXPECT_EQ(42, sent);
  EXPECT_EQ(3, frame.ticks);
  EXPECT_EQ(0, row::alive);
  frame.destroy();
}

}  // namespace
