/*
 * Moves closures to the UI thread inside a posted message that on_message unwraps and runs, and
 * builds error reporting on top, so a worker thread never raises a balloon itself.
 */
#include "client/ui/views/view_frame.h"

#include "client/core/errors.h"
#include "client/core/log.h"
#include "client/ui/views/frame_view.h"

namespace qel {

bool view_frame::post_call(std::function<void(view_frame&)> operation) const {
  auto call = std::make_unique<view_call>();
  call->run = std::move(operation);
  return post(UM_VIEW_CALL, 0, std::move(call));
}

platform::ui::LRESULT view_frame::on_message(platform::ui::message& m) {
  if (m.id != UM_VIEW_CALL) return 0;
  if (auto call = m.take<view_call>()) {
    if (call->run) call->run(*this);
    return 0;
  }
  // A message of this id without a payload gives 1; 0 means the call was taken or the id was
  // another.
  return 1;
}

const exception_param* frame_view::report_error(const exception_base& e, const char* prefix) const {
  const exception_param* param = error_param(e);
  return param ? report_error(e, prefix, param->message) : nullptr;
}

const exception_param* frame_view::report_error(const exception_base& e, const char* prefix,
                                                const std::string& message) const {
  const exception_param* param = error_param(e);
  // Without a frame the error is not logged either, and the caller gets null.
  if (!param || !frame_) return nullptr;
  BOOST_LOG_SEV(log::instance(), log::error) << prefix << message << ", code " << param->code;
  std::wstring text;
  error_text(param->code, text);
  // Captured by value, since the closure can run after this function has returned.
  frame_->post_call([text](view_frame& f) { f.ShowBalloon(L"error", text); });
  return param;
}

}  // namespace qel
