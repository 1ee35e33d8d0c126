/*
 * Each callback looks up the lane of the command that reported and works through the closures
 * stored there, because the lists hold different record types. on_results starts a list's chain of
 * picture fetches and on_downloaded continues it, both through fetch_next_image, which queues at
 * most one fetch per call.
 */
#include "client/controllers/list_controler.h"

#include "client/core/errors.h"

namespace qel {

void list_controler::on_results(command* from) {
  const lane* page = __lane_of(from);
  if (!page) return;
  if (view_) page->show_page(*view_, page->kind);
  fetch_next_image(from);
}

void list_controler::on_downloaded(command* from) {
  const lane* arrived = __lane_of(from);
  if (!arrived) return;
  if (view_) arrived->show_arrived(*view_, arrived->kind);
  fetch_next_image(from);
}

void list_controler::fetch_next_image(command* from) {
  const lane* list = __lane_of(from);
  if (!list || list->folder.empty()) return;
  empty_cache_folder_once(list->folder);
  std::wstring url;
  std::wstring local_path = L"\\" + list->folder;
  list->next_picture(url, local_path);
  // A url still empty after next_picture is the sign that nothing is to be fetched now, and the
  // chain stops here until another callback starts it.
  if (url.empty()) return;
  std::unique_ptr<http_command> fetch(new http_command(list->list));
  fetch->set_download(url, local_path);
  server_->add_command(fetch.release());
}

void list_controler::on_data_error(const data_error& error) { report(error); }

void list_controler::on_io_error(const io_error& error) { report(error); }

void list_controler::on_page_failed(command* from, const exception_base& error) {
  const lane* page = __lane_of(from);
  if (!view_) return;
  // A command of no registered list has no kind to report, so its failure goes to the view's
  // general error call instead.
  if (page)
    view_->page_failed(error, page->kind);
  else
    view_->error(error);
}

void list_controler::show_empty_page(command* from) {
  const lane* page = __lane_of(from);
  if (page && view_) view_->show_list({}, page->kind);
}

void list_controler::report(const exception_base& error) {
  if (view_) view_->error(error);
}

const list_controler::lane* list_controler::__lane_of(command* from) const {
  for (const lane& l : lanes_)
    if (l.list == from) return &l;
  return nullptr;
}

}  // namespace qel
