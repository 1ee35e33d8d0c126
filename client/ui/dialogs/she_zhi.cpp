/*
 * Shows a drop-down at the pointer and runs a callback for the entry the user clicks. A click
 * handler does not act itself: close_then hides the window and posts a message carrying the
 * action, and on_message destroys the window before act calls the callback. The settings and
 * callbacks live in the object, not in the window, so they outlast the close and serve the next
 * open.
 */
#include "client/ui/dialogs/she_zhi.h"

#include "client/core/log.h"
#include "client/core/ui_text.h"
#include "client/ui/app_skin.h"
#include "client/ui/prompt_dialog.h"
#include "platform/ui/application.h"

namespace {

using platform::skin::control;

// Posted to itself: close, then act (the action in wparam).
constexpr platform::ui::UINT UM_SHEZHI_CLOSE = platform::ui::WM_USER + 1101;

const std::size_t bind_failed = 59;   // "绑定设置窗口失败"
const std::size_t leave_question = 33;  // "确定要退出吗？"

}  // namespace

const qel::event_row<CSheZhi> CSheZhi::events[] = {
    {L"shezhi_bofang_zhanting", platform::skin::clicked, &CSheZhi::on_nothing},
    {L"shezhi_dingshiguanji", platform::skin::clicked, &CSheZhi::on_nothing},
    {L"shezhi_xitongshezhi", platform::skin::clicked, &CSheZhi::on_settings_click},
    {L"shezhi_xiugaizhanghao", platform::skin::clicked, &CSheZhi::on_nothing},
    {L"shezhi_zhuxiao_denglu", platform::skin::clicked, &CSheZhi::on_nothing},
    {L"shezhi_tuichu", platform::skin::clicked, &CSheZhi::on_exit_click},
    {nullptr, 0, nullptr},
};

CSheZhi::~CSheZhi() { destroy(); }

bool CSheZhi::open() {
  close();
  if (!create_frame(L"", true)) return false;
  // The skin window's size, its top left corner at the pointer, even near
  // the screen's edge.
  const control root = platform::skin::GetPluginByName(handle(), skin_window);
  // A skin window that is not found gives a size of 0 by 0. With the pointer at (1900, 1000) and a
  // skin of 120 by 200, the rectangle runs to (2020, 1200); nothing moves it back onto the screen.
  const int width = root ? root.width() : 0, height = root ? root.height() : 0;
  const platform::ui::point at = platform::ui::cursor_pos();
  move(platform::ui::rect{at.x, at.y, at.x + width, at.y + height});
  set_topmost();
  show(true);
  raise();
  return true;
}

void CSheZhi::close() { destroy(); }

int CSheZhi::on_create() {
  if (platform::skin::WindowManager_Attach(qel::app_skin(), handle(), skin_window) != 1) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error) << "CSheZhi::OnCreate--->shezhi_window窗口绑定失败";
    platform::ui::message_box(handle(), qel::ui_text[bind_failed]);
  }
  return 0;
}

platform::ui::LRESULT CSheZhi::on_message(platform::ui::message& m) {
  if (m.id == platform::skin::UM_DULIB_EVENT) return qel::dispatch_event(*this, events, m.wparam, m.lparam);
  if (m.id == UM_SHEZHI_CLOSE) {
    // Destroys the window but not the object, so act can still use the members.
    close();
    act(static_cast<action>(m.wparam));
  }
  return 0;
}

int CSheZhi::on_settings_click(control, std::intptr_t, std::intptr_t) {
  close_then(settings);
  return 0;
}

int CSheZhi::on_exit_click(control, std::intptr_t, std::intptr_t) {
  // The drop-down owns the question and must stay until do_modal returns, so close_then comes
  // after it.
  CPromptDialog question(this);
  question.set_text(qel::ui_text[leave_question]);
  const int answer = question.do_modal();
  BOOST_LOG(qel::log::instance()) << "CSheZhi::OnExit--->answer " << answer;
  close_then(answer == platform::ui::IDOK ? leave : none);
  return 0;
}

void CSheZhi::close_then(action what) {
  // The entry's own click is still being handled: the window goes once the
  // loop is back, and whatever the action shows comes after that.
  show(false);
  // The action travels in wparam, which is the enum's underlying type, so it comes back unchanged.
  post(UM_SHEZHI_CLOSE, what, 0);
}

// An action whose callback is not set does nothing, and none matches neither test.
void CSheZhi::act(action what) {
  if (what == settings && on_settings) on_settings(config);
  if (what == leave && on_leave) on_leave();
}
