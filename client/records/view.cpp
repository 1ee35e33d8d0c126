#include "client/records/view.h"

#include "client/records/winhttp_error_text.h"
#include "client/core/errors.h"
#include "client/core/log.h"
#include "client/core/ui_text.h"

#include <boost/exception/diagnostic_information.hpp>

namespace qel {

void view::show_progress(const up_down&, int) {}

void view::error(const exception_base& e) {
  const std::string diagnostic = boost::diagnostic_information(e);
  if (!diagnostic.empty()) BOOST_LOG_SEV(log::instance(), log::error) << diagnostic;
  if (const exception_param* param = error_param(e))
    BOOST_LOG_SEV(log::instance(), log::error) << "view::error--->" << param->message << ", code " << param->code;
}

void view::page_failed(const exception_base& e, int) { error(e); }

void view::error_text(int code, std::wstring& out) const {
  switch (code) {
    case 0: out = ui_text[69]; break;  // data format error
    case 1: out = ui_text[55]; break;  // sending the descriptive data failed
    case 2: out = ui_text[53]; break;  // upload failed
    case 3: out = ui_text[51]; break;  // no such video
    case 4: out = L"标记为已读失败"; break;  // has no entry in the table: stays Chinese
    default: winhttp_error_text(code, out); break;
  }
}

void view::set_count(int) {}

}  // namespace qel
