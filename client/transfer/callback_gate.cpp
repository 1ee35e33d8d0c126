/*
 * Sorts the exception in flight by rethrowing it; the log is written before the view is called, so
 * the text survives a null view.
 */
#include "client/transfer/callback_gate.h"

#include "client/core/errors.h"
#include "client/core/log.h"

#include <boost/exception/diagnostic_information.hpp>

namespace qel {

void report_current_exception(view* target, const std::string& where) {
  const auto report_foreign = [target, &where](const std::string& text) {
    BOOST_LOG_SEV(log::instance(), log::error) << where << "--->" << text;
    if (target) target->error(make_error<io_error>(0, text));
  };
  try {
    // With no exception being handled, this line would end the process through std::terminate.
    throw;
  } catch (const exception_base& e) {
    BOOST_LOG_SEV(log::instance(), log::error) << where << "--->" << boost::diagnostic_information(e);
    if (target) target->error(e);
  } catch (const std::exception& e) {
    report_foreign(e.what());
  } catch (...) {
    report_foreign("未知错误");
  }
}

}  // namespace qel
