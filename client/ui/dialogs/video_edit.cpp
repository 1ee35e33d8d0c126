/*
 * Takes the video files a user chooses and lets him edit the details of each in one dialog.
 * choose_files is the way in: it passes the chosen paths to take_file and runs the dialog if at
 * least one was accepted. The entries, keyed by lower-case path, are the shared state, and a list
 * item carries its key as its name, so entry_of finds the data behind an item. One set of edit
 * boxes serves the entries in turn, so the boxes must be read back into the current entry before
 * another is shown.
 */
#include "client/ui/dialogs/video_edit.h"

#include "client/core/errors.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/ui/app_skin.h"
#include "client/ui/prompt_dialog.h"
#include "client/webapi/activity_parser.h"
#include "client/webapi/server.h"
#include "platform/desktop/desktop.h"
#include "platform/folders/folders.h"
#include "platform/ui/application.h"

#include <boost/filesystem/operations.hpp>
#include <boost/regex.hpp>

#include <cwctype>

namespace {

using platform::skin::control;
using platform::ui::rich_edit;

constexpr int title_id = 152;
constexpr int description_id = 148;
constexpr int tags_id = 147;

constexpr const wchar_t* item_look = L"leak_listboxex_edit";
constexpr const wchar_t* chosen_item_look = L"leak_listboxex_edit2";

// Maps one wchar_t at a time by the process's C locale, so the length stays the same.
std::wstring lower_case(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return text;
}

// Selects the whole content first, so the text replaces it and is not inserted at the caret.
void put_text(rich_edit& box, const std::wstring& text) {
  box.select(0, -1);
  box.replace_selection(text);
}

// Must agree with prompt_if_incomplete on what counts as missing. A text of blanks counts as
// filled.
bool complete(const Info& info) {
  return !info.title.empty() && !info.description.empty() && !info.tags.empty();
}

}  // namespace

// Pairs of a label and its patterns, parted by bars. A new extension has to go into the first
// pair, into a group of its own or an existing one, and into the expression in take_file, which
// would refuse the file otherwise.
const wchar_t* const VideoEdit::file_filter =
    L"All Media Files "
    L"(*.wmv;*.avi;*.dat;*.asf;*.mpeg;*.mpg;*.rm;*.rmvb;*.flv;*.f4v;*.hlv;*.mp4;*.3gp;*.mov;*.dvix;*.dv;*.mkv)|"
    L"*.wmv;*.avi;*.dat;*.asf;*.mpeg;*.mpg;*.rm;*.rmvb;*.flv;*.f4v;*.hlv;*.mp4;*.3gp;*.mov;*.dvix;*.dv;*.mkv|"
    L"Windows Media(*.wmv;*.avi;*.dat;*.asf)|*.wmv;*.avi;*.dat;*.asf|"
    L"MPEG Files (*.mpeg;*.mpg)|*.mpeg;*.mpg|"
    L"Real Media (*.rm;*.rmvb)|*.rm;*.rmvb|"
    L"Flash Files (*.flv;*.f4v;*.hlv)|*.flv;*.f4v;*.hlv|"
    L"mp4 Files (*.mp4)|*.mp4|"
    L"3gp Files (*.3gp)|*.3gp|"
    L"MOV Files (*.mov)|*.mov|"
    L"DV Files (*.dvix;*.dv)|*.dvix;*.dv|"
    L"其他格式视频(*.mkv)|*.mkv";

const qel::event_row<VideoEdit> VideoEdit::events[] = {
    {L"bianji_cancel", platform::skin::clicked, &VideoEdit::on_cancel_click},
    {L"bianji_close", platform::skin::clicked, &VideoEdit::on_cancel_click},
    {L"bianji_ok", platform::skin::clicked, &VideoEdit::on_ok_click},
    {L"radio_banquan_zhuanzai", platform::skin::radio_chosen, &VideoEdit::on_reposted_radio},
    {L"radio_banquan_yuanchuang", platform::skin::radio_chosen, &VideoEdit::on_own_work_radio},
    {L"combo_fenlei", platform::skin::choice_made, &VideoEdit::on_category_choice},
    {L"comb_acivity", platform::skin::choice_made, &VideoEdit::on_activity_choice},
    {L"bianji_listboxex", platform::skin::item_chosen, &VideoEdit::on_item_switch},
    {nullptr, 0, nullptr},
};

VideoEdit::VideoEdit(platform::ui::window* parent) : dialog(parent) {}

VideoEdit::~VideoEdit() { destroy(); }

std::wstring VideoEdit::privacy_text(int index) {
  switch (index) {
    case 0:
      return L"public";
    case 1:
      return L"friend_only";
    case 2:
      return L"self_only";
    default:
      return L"unkonwn";
  }
}

// Gives 1 when the server passes the texts and 0 when it refuses them; io_error means that there
// was no answer, so a caller must not take it for either. With show set the outcome also goes to
// the error line, and a pass clears it. take_file and CMyVideoEditDlg call it with 0, before or
// without a window.
int VideoEdit::DealSensitiveWords(Info& info, int show) {
  bool passed = false;
  try {
    // Thrown inside the try on purpose of one path: the handler below throws it again with the
    // same code and message, as it does for the server's errors.
    if (!server) QEL_THROW(qel::io_error, 0, "VideoEdit::DealSensitiveWords--->没有网络服务对象");
    passed = server->sensitive_check(info.description, info.title, info.tags);
  } catch (const qel::io_error& e) {
    const qel::exception_param* p = qel::error_param(e);
    QEL_THROW(qel::io_error, p ? p->code : 0, p ? p->message : std::string("VideoEdit::DealSensitiveWords"));
  }
  if (!passed) {
    if (show) set_error_line(qel::ui_text[89]);
    return 0;
  }
  if (show) set_error_line(L"");
  return 1;
}

// The folder the chooser opens in: the one the user last chose from, else
// the user's videos folder, else the documents folder (empty when none
// exists: the chooser's own choice).
boost::filesystem::path VideoEdit::start_folder() const {
  namespace fs = boost::filesystem;
  // With an error code, is_directory answers false for a folder that is gone instead of throwing,
  // and the search goes on.
  boost::system::error_code ec;
  if (!last_folder.empty() && fs::is_directory(last_folder, ec)) return last_folder;
  for (auto folder : {&platform::videos_folder, &platform::documents_folder}) {
    try {
      const fs::path at = folder();
      if (fs::is_directory(at, ec)) return at;
    } catch (const fs::filesystem_error&) {
      // No home folder: the next one, or the chooser's own choice.
    }
  }
  return {};
}

void VideoEdit::choose_files() {
  // Cleared before the chooser opens, so a cancelled choice leaves no entries from an earlier one.
  entries.clear();
  platform::desktop::file_request request;
  request.filter = file_filter;
  request.multiple = true;
  request.start_folder = start_folder();
  const platform::desktop::chosen_files chosen =
      platform::desktop::current().choose_files(frame ? frame->frame_handle() : 0, request);
  if (chosen.cancelled) return;
  // Remembered from the first path even if take_file then refuses that file.
  if (!chosen.paths.empty()) last_folder = chosen.paths.front().parent_path();
  // A refused file brings its own prompt and the loop goes on with the next. An io_error from the
  // word check is not caught here: it leaves choose_files before the dialog runs.
  for (const auto& path : chosen.paths) take_file(platform::from_path(path));
  if (!entries.empty()) result = do_modal();
}

bool VideoEdit::take_file(const std::wstring& chosen) {
  // Every extension of the chooser's filter; the dot before them matches any
  // character, so "holidayavi" passes as well.
  static const boost::wregex media(
      L".*.(wmv|avi|dat|asf|mpeg|mpg|rm|rmvb|flv|f4v|hlv|mp4|3gp|mov|dvix|dv|mkv)");
  // The key makes the extension test and the look-up of duplicates blind to case. "/v/Holiday.AVI"
  // gives the key "/v/holiday.avi", the file name "holiday.avi" and the base name "holiday".
  const std::wstring key = lower_case(chosen);
  // Names go through UTF-8 whatever the process's locale.
  const boost::filesystem::path lower = platform::to_path(key);
  const std::wstring file_name = platform::from_path(lower.filename());
  const std::wstring base_name = platform::from_path(lower.stem());
  if (!boost::regex_match(key, media)) {
    prompt(file_name + qel::ui_text[35]);
    return false;
  }
  Info info;
  info.path = key;
  // Keeps the spelling the user chose, which a case-sensitive file system needs to find the file.
  info.local_path = chosen;
  info.file_name = file_name;
  info.base_name = base_name;
  info.source_kind = 1;
  // Starting texts cut from the base name: "holiday" gives the tag "holi" and stays whole as title
  // and description. A shorter name is taken as it is, and the cuts stay below the limits of the
  // edit boxes, 10, 50 and 250.
  info.tags = base_name.substr(0, 4);
  info.title = base_name.substr(0, 18);
  info.description = base_name.substr(0, 50);
  if (!DealSensitiveWords(info, 0)) {
    prompt(file_name + qel::ui_text[88]);
    return false;
  }
  entries.emplace(key, std::move(info));  // a case variant of a path taken already stays out
  return true;
}

int VideoEdit::on_create() {
  if (!platform::skin::WindowManager_Attach(qel::app_skin(), handle(), L"bianji_window3")) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error) << "VideoEdit::OnCreate--->bianji_window3窗口绑定失败";
    platform::ui::message_box(handle(), qel::ui_text[44]);
  }
  auto find = [this](const wchar_t* name) { return platform::skin::GetPluginByName(handle(), name); };
  list = find(L"bianji_listboxex");
  title_place = find(L"richedit_biaoti");
  description_place = find(L"richedit_jianjie");
  tags_place = find(L"richedit_biaoqian");
  error_line = find(L"ErrorButton");
  category_box = find(L"combo_fenlei");
  activity_box = find(L"comb_acivity");
  reposted_radio = find(L"radio_banquan_zhuanzai");
  own_work_radio = find(L"radio_banquan_yuanchuang");
  // A control kept from an earlier run would belong to a window that is gone.
  current_item = control();

  // The order matters: the boxes need the place controls found above, the two loads must come
  // before fill_choices, and fill_choices gives the entries their first category and activity
  // before show_entry displays one.
  create_edits();
  fill_list();
  load_categories();
  load_activities();
  fill_choices();

  if (title_place) platform::skin::SetFocusPlugin(handle(), title_place);
  if (list) {
    // fill_list clones the template into this list and leaves it there as the first child, so the
    // first real item comes second.
    const control first = list.first_child().next_sibling();  // after the template
    if (first) {
      first.set_selected(true);
      first.set_style(chosen_item_look);
      current_item = first;
      if (const Info* info = entry_of(first)) show_entry(*info);
    }
  }
  return 0;
}

void VideoEdit::create_edits() {
  struct edit {
    rich_edit& box;
    control place;
    int id;
    unsigned styles;
    std::size_t limit;
  };
  const edit edits[] = {
      {title_edit, title_place, title_id, 0, 50},
      {description_edit, description_place, description_id,
       rich_edit::multi_line | rich_edit::vertical_scroll | rich_edit::auto_vscroll, 250},
      {tags_edit, tags_place, tags_id, 0, 10},
  };
  for (const edit& e : edits) {
    // The limit is set even when the box has no place to be hosted in.
    if (e.box.create(*this, e.id, e.styles) && e.place) e.place.host_window(e.box.handle());
    e.box.set_limit(e.limit);
  }
  apply_format();
}

// 200 twips are 10 points. on_item_switch calls this again before the boxes take another entry's
// texts.
void VideoEdit::apply_format() {
  rich_edit::char_format format;
  format.height_twips = 200;
  format.colour = platform::ui::rgb(0xAF, 0xAF, 0xAF);
  format.face = L"新宋体";
  for (rich_edit* box : {&title_edit, &description_edit, &tags_edit}) box->set_default_format(format);
}

// Makes one list item for each entry by cloning the list's first child. The clone's name is then
// replaced by the entry's key, the link that entry_of depends on.
void VideoEdit::fill_list() {
  if (!list) return;
  const control templ = list.first_child();
  int number = 0;
  for (const auto& [key, info] : entries) {
    const control item = platform::skin::Plugin_Clone(templ, list, L"bianji_listboxex_item_", number++);
    if (!item) continue;
    item.set_name(key);
    item.set_text(info.base_name);
    item.set_tip(info.base_name);
    item.set_style(item_look);
    // The item's label shows the name; the item's own text is not drawn.
    if (const control label = item.first_child()) label.set_text(info.base_name);
    platform::skin::Plugin_SetVisible(item, 1);
    platform::skin::Plugin_Redraw(item, 1);
  }
  // The count leaves out the template: three entries give four children and a count of 3.
  list.set_item_count(static_cast<int>(entries.size()));
  list.relayout();
  platform::skin::Plugin_Redraw(list, 1);
}

// Copies the categories out of the reply, which ends with this function. Without a server, or
// after an error, the dialog still opens, and fill_choices then gives the entries an empty key and
// the id 0.
void VideoEdit::load_categories() {
  categories.clear();
  try {
    if (!server) return;
    const qel::category_parser reply(server->query_upload_category());
    for (const auto& item : reply.items) categories.push_back(*item);
  } catch (const qel::io_error& e) {
    qel::show_error_balloon(frame, e, "VideoEdit::OnCreate");
  }
}

void VideoEdit::load_activities() {
  activities.clear();
  // Uploads outside any activity go under the client's own id.
  qel::up_acivity none;
  // The name comes from what the skin put into the box, so it has to be read before fill_choices
  // clears the items.
  if (activity_box) none.name = activity_box.item_total() > 0 ? activity_box.props().items[0].text : activity_box.text();
  none.app_key = qel::server::client_id();
  // Added before the request, so the list holds at least this one even if the request fails;
  // fill_choices relies on that when it takes the front.
  activities.push_back(none);
  try {
    if (!server) return;
    const qel::activity_parser reply(server->query_upload_active());
    for (const auto& item : reply.items) activities.push_back(*item);
  } catch (const qel::io_error& e) {
    qel::show_error_balloon(frame, e, "VideoEdit::OnCreate");
  }
}

// Fills both boxes in the order of their vectors, which on_category_choice needs to use the
// event's index. The entries all start with the first category and the first activity. An id "12"
// becomes the item data 12 and the category_id 12; an id that does not start with a number becomes
// 0.
void VideoEdit::fill_choices() {
  if (category_box) {
    category_box.clear_items();
    for (const qel::scategory& c : categories)
      category_box.add_item(c.name, static_cast<std::uintptr_t>(std::wcstoul(c.id.c_str(), nullptr, 10)));
  }
  if (activity_box) {
    activity_box.clear_items();
    for (std::size_t i = 0; i < activities.size(); ++i) activity_box.add_item(activities[i].name, i);
  }
  for (auto& [key, info] : entries) {
    if (!categories.empty()) {
      info.category_key = categories.front().id;
      info.category_id = static_cast<int>(std::wcstol(info.category_key.c_str(), nullptr, 10));
    } else {
      info.category_key.clear();
      info.category_id = 0;
    }
    info.activity = activities.front();
  }
}

// Gives null for an empty control or a name that is not a key, so callers test the result. The
// entries are filled before the dialog runs, and a handler can work on the pointer directly.
Info* VideoEdit::entry_of(control item) {
  if (!item) return nullptr;
  const auto it = entries.find(item.name());
  return it == entries.end() ? nullptr : &it->second;
}

void VideoEdit::show_entry(const Info& info) {
  put_text(title_edit, info.title);
  put_text(description_edit, info.description);
  put_text(tags_edit, info.tags);
  if (category_box) {
    for (const qel::scategory& c : categories) {
      // The entry keeps the id, but the box is selected by text, so the id is first turned into
      // its name.
      if (c.id == info.category_key) category_box.select_text(c.name);
    }
  }
  if (activity_box) activity_box.select_text(info.activity.name);
  // Kind 1 sets the reposted radio and another value the own-work radio, so exactly one of them is
  // on.
  reposted_radio.set_check(info.source_kind == 1 ? 1 : 0);
  own_work_radio.set_check(info.source_kind == 1 ? 0 : 1);
  for (const control c : {category_box, activity_box, reposted_radio, own_work_radio}) platform::skin::Plugin_Redraw(c, 1);
}

// Reads just the three texts: category, activity and source kind are written into the entry by
// their own handlers at the moment of the choice.
void VideoEdit::read_back(Info& info) {
  info.title = title_edit.text();
  info.description = description_edit.text();
  info.tags = tags_edit.text();
}

// Tells whether it prompted. The tests go from three missing texts down to one, because a single
// test placed first would hide the pairs: an empty title and empty tags give entry 92, empty tags
// alone give 96.
bool VideoEdit::prompt_if_incomplete(const Info& info) {
  const bool title = info.title.empty(), description = info.description.empty(), tags = info.tags.empty();
  int message = 0;
  if (title && description && tags) {
    message = 90;
  } else if (title && description) {
    message = 91;
  } else if (title && tags) {
    message = 92;
  } else if (description && tags) {
    message = 93;
  } else if (title) {
    message = 94;
  } else if (description) {
    message = 95;
  } else if (tags) {
    message = 96;
  }
  if (message == 0) return false;
  prompt(qel::ui_text[message]);
  return true;
}

platform::ui::LRESULT VideoEdit::on_message(platform::ui::message& m) {
  if (m.id == platform::skin::UM_DULIB_EVENT) return qel::dispatch_event(*this, events, m.wparam, m.lparam);
  return 0;
}

int VideoEdit::on_cancel_click(control, std::intptr_t, std::intptr_t) {
  end_dialog(platform::ui::IDCANCEL);
  return 0;
}

// Checks just the current entry: the others passed the word check in take_file, or when the user
// last left them. A refusal, a failed request or a missing text keeps the dialog open; without a
// current entry there is nothing to check and it ends.
int VideoEdit::on_ok_click(control, std::intptr_t, std::intptr_t) {
  Info* info = entry_of(current_item);
  if (!info) {
    end_dialog(platform::ui::IDOK);
    return 0;
  }
  read_back(*info);
  if (complete(*info)) {
    try {
      if (DealSensitiveWords(*info, 1)) end_dialog(platform::ui::IDOK);
    } catch (const qel::io_error& e) {
      qel::show_error_balloon(frame, e, "VideoEdit::OnOk");
    }
    return 0;
  }
  show_entry(*info);
  if (!prompt_if_incomplete(*info)) end_dialog(platform::ui::IDOK);
  return 0;
}

int VideoEdit::on_reposted_radio(control source, std::intptr_t, std::intptr_t) {
  // The two radio handlers mirror each other, so an event from either leads to the same kind: own
  // work gives 2, whether it arrives as this radio cleared or the other one set.
  if (Info* info = entry_of(current_item)) info->source_kind = source.check() ? 1 : 2;
  return 0;
}

int VideoEdit::on_own_work_radio(control source, std::intptr_t, std::intptr_t) {
  if (Info* info = entry_of(current_item)) info->source_kind = source.check() ? 2 : 1;
  return 0;
}

int VideoEdit::on_category_choice(control, std::intptr_t index, std::intptr_t) {
  Info* info = entry_of(current_item);
  if (!info || index < 0 || static_cast<std::size_t>(index) >= categories.size()) return 0;
  // The key and its number are written together, since show_entry goes by the key: "12" gives 12.
  info->category_key = categories[index].id;
  info->category_id = static_cast<int>(std::wcstol(info->category_key.c_str(), nullptr, 10));
  return 0;
}

int VideoEdit::on_activity_choice(control source, std::intptr_t, std::intptr_t) {
  Info* info = entry_of(current_item);
  if (!info) return 0;
  const std::wstring name = source.chosen_text();
  for (const qel::up_acivity& a : activities) {
    // The first activity of that name is taken; a name that matches none leaves the entry's
    // activity as it was.
    if (a.name == name) {
      info->activity = a;
      break;
    }
  }
  return 0;
}

// Leaves one item for another, but just when the texts of the left one are complete and pass the
// word check. Until then current_item stays on the left item, and keep_item undoes the change of
// looks.
int VideoEdit::on_item_switch(control, std::intptr_t, std::intptr_t item_word) {
  const control chosen = control::from_word(static_cast<std::uintptr_t>(item_word));
  const control left = current_item;
  if (!chosen || chosen == left) return 0;
  apply_format();
  if (left) left.set_style(item_look);
  if (Info* info = entry_of(left)) {
    // Must come before show_entry puts the chosen entry's texts into the same boxes, or the user's
    // edits would be lost.
    read_back(*info);
    if (!complete(*info)) {
      // Comes before the prompt, which is modal, so the list already marks the kept item while the
      // message is up.
      keep_item(left, chosen);
      prompt_if_incomplete(*info);
      return 0;
    }
    try {
      if (!DealSensitiveWords(*info, 1)) {
        keep_item(left, chosen);
        return 0;
      }
    } catch (const qel::io_error& e) {
      // The words were not checked: the item stays, the dialog open.
      keep_item(left, chosen);
      qel::show_error_balloon(frame, e, "VideoEdit::OnItemSwitch");
      return 0;
    }
    set_error_line(L"");
  }
  if (left) left.set_selected(false);
  chosen.set_selected(true);
  chosen.set_style(chosen_item_look);
  current_item = chosen;
  if (const Info* info = entry_of(chosen)) show_entry(*info);
  return 0;
}

// Puts the mark back on the item the user may not leave. current_item was not changed yet, so it
// needs no repair here.
void VideoEdit::keep_item(control left, control chosen) {
  left.set_style(chosen_item_look);
  chosen.set_style(item_look);
  chosen.set_selected(false);
  left.set_selected(true);
  if (const Info* info = entry_of(left)) show_entry(*info);
}

void VideoEdit::set_error_line(const std::wstring& text) {
  // A skin without this control loses the message but not the check, whose result the caller still
  // gets.
  if (!error_line) return;
  error_line.set_text(text);
  platform::skin::Plugin_Redraw(error_line, 1);
}

int VideoEdit::prompt(const std::wstring& text) {
  // take_file prompts before the dialog has a window, and the prompt then gets no owner.
  CPromptDialog notice(handle() ? this : nullptr);
  notice.set_text(text);
  return notice.do_modal();
}
