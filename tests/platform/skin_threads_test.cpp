// Four threads change a list while the UI thread walks it. Meant to run
// clean under ThreadSanitizer (QEL_SANITIZE=tsan) too.
#include "platform/skin/toolkit.h"
#include "platform/ui/window.h"
#include "tests/platform/skin_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform::skin;

using SkinThreads = qel_test::test_skin_window<platform::ui::window>;

TEST_F(SkinThreads, ListsMayBeChangedFromAnyThread) {
  const control list = find(L"test_list");
  const control templ = find(L"test_item_template");

  std::atomic<int> next_number{0};
  std::atomic<bool> done{false};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        // The shared atomic counter gives each clone its own number, 0 to 799, whichever thread
        // makes it.
        const control item = Plugin_Clone(templ, list, L"item_", next_number++);
        item.first_child().next_sibling().set_text(L"thread " + std::to_wstring(t));
        Plugin_SetVisible(item, 1);
        list.relayout();
        if (i % 2 == 0) Plugin_Delete(item);
      }
    });
  }
  std::thread ui_reader([&] {
    while (!done) {
      for (control c = list.first_child(); c; c = c.next_sibling()) {
        (void)c.name();
        (void)c.first_child().next_sibling().text();
        (void)c.get_rect();
      }
    }
  });
  for (auto& w : workers) w.join();
  // Set only once the workers are joined, so that the reader goes on walking the list through all
  // of their changes. Without it the join below would never return.
  done = true;
  ui_reader.join();

  int items = 0;
  for (control c = list.first_child().next_sibling(); c; c = c.next_sibling()) ++items;
  // Each thread makes 200 items and deletes those with an even i, so 4 * 100 stay. The count
  // starts at the second child because the first is not a clone.
  EXPECT_EQ(400, items);
}

}  // namespace
