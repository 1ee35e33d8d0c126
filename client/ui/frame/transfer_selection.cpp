/*
 * Reduces the checked rows of a transfer list to one class number and turns that number into fixed
 * looks for three buttons. A row counts as checked through the box that check_box finds among its
 * children by name. checked_rows and selection_class_of walk the same items under the list's lock,
 * and looks_for needs only the resulting number. No result is kept between calls, so a caller asks
 * again after a box or a row's state changes.
 */
#include "client/ui/frame/transfer_selection.h"

#include "client/ui/frame/list_items.h"

#include <cwchar>

namespace qel::transfer_selection {

// The closing nullptr ends the loop in is_row_box, which has no count to go by; a new prefix must
// go before it.
const wchar_t* const box_prefixes[] = {
    L"leak_listboxex_checkbox_", L"xiazaizhong_listboxex_checkbox_", L"yixiazai_listboxex_checkbox_",
    L"yifabu_checkbox_",         L"shangchuanzhongxin_checkbox_",    nullptr,
};

namespace {

bool is_row_box(const std::wstring& name) {
  for (const wchar_t* const* prefix = box_prefixes; *prefix; ++prefix) {
    const std::size_t n = std::wcslen(*prefix);
    // The name must be strictly longer than the prefix: "yifabu_checkbox_7" passes, the bare
    // "yifabu_checkbox_" does not.
    if (name.size() > n && name.compare(0, n, *prefix) == 0) return true;
  }
  return false;
}

bool is_running_look(const std::wstring& look) {
  return look == L"state_wait" || look == L"state_upload" || look == L"state_download";
}

}  // namespace

control check_box(control row) {
  if (!row) return control();
  auto hold = row.lock();
  for (control child = row.first_child(); child; child = child.next_sibling())
    if (is_row_box(child.name())) return child;
  return control();
}

std::vector<control> checked_rows(control list) {
  std::vector<control> found;
  if (!list) return found;
  auto hold = list.lock();
  for (const control row : list_items::items(list)) {
    const control box = check_box(row);
    if (box && box.check() != 0) found.push_back(row);
  }
  return found;
}

int selection_class_of(control list, bool anything_form) {
  int result = nothing_checked;
  if (!list) return result;
  auto hold = list.lock();
  for (const control row : list_items::items(list)) {
    const control box = check_box(row);
    if (!box || box.check() == 0) continue;
    if (anything_form) return something_checked;
    const std::wstring look = row.first_child().props().style;
    if (is_running_look(look)) {
      // Rows looking state_upload, state_fail, state_pause give 5, stay 5, then return 7 at the
      // third row; later rows are not read because no class can follow 7.
      if (result == paused_rows) return running_and_paused;
      result = running_rows;
    } else if (look == L"state_pause") {
      if (result == running_rows) return running_and_paused;
      result = paused_rows;
    } else if (look == L"state_fail") {
      // Only an empty result becomes failed_only, while a later running or paused row overwrites
      // it, so the order of failed rows does not matter: fail then pause gives 4, as does pause
      // then fail.
      if (result == nothing_checked) result = failed_only;
    }
  }
  return result;
}

// The tables are function statics, so the returned reference stays valid after the call.
// something_checked (1) has no case and gets the disabled looks of none.
const button_looks& looks_for(int selection_class) {
  static const button_look start_off{L"uploading_kaishi", false}, start_on{L"shangchuanzhongxin_kaishi", true};
  static const button_look pause_off{L"uploading_zhanting", false}, pause_on{L"shangchuanzhongxin_zhanting", true};
  static const button_look remove_off{L"uploading_shanchu", false}, remove_on{L"shangchuanzhongxin_shanchu", true};
  static const button_looks none{start_off, pause_off, remove_off};
  static const button_looks running{start_off, pause_on, remove_on};
  static const button_looks paused{start_on, pause_off, remove_on};
  static const button_looks failed{start_off, pause_off, remove_on};
  static const button_looks mixed{start_on, pause_on, remove_on};
  switch (selection_class) {
    case running_rows: return running;
    case paused_rows: return paused;
    case failed_only: return failed;
    case running_and_paused: return mixed;
    default: return none;
  }
}

}  // namespace qel::transfer_selection
