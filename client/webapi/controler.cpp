/*
 * Gives controllers do-nothing defaults, so a feature overrides just the events it needs, and
 * sorts a failed page by the error's dynamic type into the I/O or data handler; an error of
 * neither type is dropped.
 */
#include "client/webapi/controler.h"

#include "client/core/errors.h"

namespace qel {

void controler::on_data_error(const data_error&) {}

void controler::on_io_error(const io_error&) {}

void controler::on_page_info(int, int, int) {}

void controler::on_parsed(const void*) {}

void controler::on_empty_page(command*) {}

void controler::on_page_failed(command*, const exception_base& error) {
  if (const auto* io = dynamic_cast<const io_error*>(&error))
    on_io_error(*io);
  else if (const auto* data = dynamic_cast<const data_error*>(&error))
    on_data_error(*data);
}

void controler::command::on_fetch_failed(const std::wstring&, const io_error& error) { on_io_error(error); }

}  // namespace qel
