#include "platform/ui/rich_edit.h"

#include "platform/ui/application.h"

#include <algorithm>

namespace platform::ui {

rich_edit::~rich_edit() { destroy(); }

bool rich_edit::create(window& parent, int id, unsigned styles) {
  styles_ = styles;
  if (!create_as(window_kind::child, &parent, L"", id)) return false;
  update();
  return true;
}

void rich_edit::set_background_colour(COLORREF colour) {
  background_ = colour;
  update();
}

void rich_edit::set_default_format(const char_format& format) {
  format_ = format;
  update();
}

void rich_edit::select(int start, int end) {
  const std::size_t size = text_.size();
  sel_start_ = start < 0 ? size : std::min<std::size_t>(start, size);
  sel_end_ = end < 0 ? size : std::min<std::size_t>(end, size);
  if (sel_end_ < sel_start_) std::swap(sel_start_, sel_end_);
}

void rich_edit::replace_selection(const std::wstring& text) {
  text_.replace(sel_start_, sel_end_ - sel_start_, text);
  sel_start_ = sel_end_ = sel_start_ + text.size();
  update();
}

bool rich_edit::user_typed(const std::wstring& typed) {
  if (has_style(read_only)) return false;
  text_ += typed;
  sel_start_ = sel_end_ = text_.size();
  return true;
}

void rich_edit::update() {
  application* app = application::instance();
  if (handle() && app) app->native().update_rich_edit(*this);
}

}  // namespace platform::ui
