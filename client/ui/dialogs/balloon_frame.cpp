#include "client/ui/dialogs/balloon_frame.h"

#include "client/core/errors.h"
#include "client/core/log.h"
#include "client/records/winhttp_error_text.h"

#include <boost/exception/diagnostic_information.hpp>

namespace qel {

void show_error_balloon(balloon_frame* frame, const exception_base& error, const char* where) {
  BOOST_LOG_SEV(log::instance(), log::error) << where << "--->" << boost::diagnostic_information(error);
  const exception_param* p = error_param(error);
  std::wstring text;
  winhttp_error_text(p ? p->code : 0, text);
  if (frame) frame->ShowTrayBalloon(frame->frame_handle(), L"error", text);
}

}  // namespace qel
