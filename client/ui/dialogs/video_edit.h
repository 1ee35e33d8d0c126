// VideoEdit: the upload editor, on the skin window "bianji_window3".
//
// choose_files opens the desktop's file chooser, screens the chosen files
// (a video extension, no forbidden word in the name) and, when one is left,
// runs the editor modally; `result` then holds its answer. The user gives
// each file a title, a description, tags, a category, an activity and
// whether it is his own work, one list item at a time: leaving an item
// requires its three texts filled and free of forbidden words, and so does
// OK for the item on screen. After an OK the caller takes `entries` and sets
// `result` to 2.
//
// Entries are keyed by the chosen path in lower case (two case variants of
// one path are one entry, the first chosen); the upload reads `local_path`,
// the path as chosen, since file names keep their case here.
//
// DealSensitiveWords is also the my-video edit dialog's check; it needs only
// the web-API client, so a dialog that is never shown serves.
//
// The chooser opens in the folder of the files last chosen (while the
// program runs), else in the user's videos folder, else in his documents.
//
// Web errors (the category and activity queries, the word check inside the
// dialog) go to the frame's tray balloon titled "error" with the error
// code's text and never close the dialog. In choose_files an error of the
// word check leaves it for the caller to show.
//
// Thread safety: UI thread only; the web calls block the dialog while they run.
#pragma once

#include "client/records/up_acivity.h"
#include "client/ui/dialogs/balloon_frame.h"
#include "client/ui/event_table.h"
#include "client/webapi/category_parser.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/rich_edit.h"
#include "platform/ui/window.h"

#include <boost/filesystem/path.hpp>

#include <map>
#include <string>
#include <vector>

namespace qel {
class server;
}

// One file to upload with its descriptive data.
struct Info {
  std::wstring path;        // the chosen path in lower case: the entry's key
  std::wstring local_path;  // the chosen path as it is: the file to upload
  std::wstring file_name;   // lower case, with its extension
  std::wstring base_name;   // lower case, without its extension
  int source_kind = 1;      // 1 reposted, 2 own work
  int privacy = 0;          // index of privacy_text; 0 public
  std::wstring tags;
  std::wstring title;
  std::wstring description;
  int category_id = 0;       // the category's id as a number (0: none)
  std::wstring category_key; // the category's id as text ("": none)
  qel::up_acivity activity;
};

class VideoEdit : public platform::ui::dialog {
 public:
  // Ordered by the key's characters.
  using entry_map = std::map<std::wstring, Info>;

  explicit VideoEdit(platform::ui::window* parent = nullptr);
  ~VideoEdit() override;

  void set_server(qel::server* web) { server = web; }
  void set_frame(qel::balloon_frame* main_frame) { frame = main_frame; }

  // Chooses files and runs the editor when one is accepted (see above).
  // An io_error of the word check passes to the caller.
  void choose_files();

  // 1 when the site accepts the entry's description, title and tags, 0 when
  // it finds a forbidden word. With show set, the error line tells a refusal
  // and is cleared on a pass. A transport or reply error is raised again as
  // qel::io_error with its code and message.
  int DealSensitiveWords(Info& info, int show);

  // "public", "friend_only", "self_only" for 0 to 2, else "unkonwn".
  static std::wstring privacy_text(int index);

  // The chooser's filter: media files by kind.
  static const wchar_t* const file_filter;

  entry_map entries;
  int result = 2;  // the last modal result; 2 once the caller took an OK

  // For tests and the frame's look at the dialog.
  const platform::ui::rich_edit& title_box() const { return title_edit; }
  const platform::ui::rich_edit& description_box() const { return description_edit; }
  const platform::ui::rich_edit& tags_box() const { return tags_edit; }
  const std::vector<qel::scategory>& category_list() const { return categories; }
  const std::vector<qel::up_acivity>& activity_list() const { return activities; }
  platform::skin::control current() const { return current_item; }

 protected:
  int on_create() override;
  platform::ui::LRESULT on_message(platform::ui::message& m) override;

 private:
  int on_cancel_click(platform::skin::control, std::intptr_t, std::intptr_t);
  int on_ok_click(platform::skin::control, std::intptr_t, std::intptr_t);
  int on_reposted_radio(platform::skin::control, std::intptr_t, std::intptr_t);
  int on_own_work_radio(platform::skin::control, std::intptr_t, std::intptr_t);
  int on_category_choice(platform::skin::control, std::intptr_t, std::intptr_t);
  int on_activity_choice(platform::skin::control, std::intptr_t, std::intptr_t);
  int on_item_switch(platform::skin::control, std::intptr_t, std::intptr_t);

  boost::filesystem::path start_folder() const;
  // A chosen file screened and, when accepted, added to entries; false when refused.
  bool take_file(const std::wstring& chosen);
  void create_edits();
  void apply_format();
  void fill_list();
  void load_categories();
  void load_activities();
  void fill_choices();
  // The entry of a list item (its name is the key), or null.
  Info* entry_of(platform::skin::control item);
  void show_entry(const Info& info);
  void read_back(Info& info);
  // Shows the first completeness message that applies; whether one was shown.
  bool prompt_if_incomplete(const Info& info);
  // The switch refused: the selection and the look back on the item left.
  void keep_item(platform::skin::control left, platform::skin::control chosen);
  void set_error_line(const std::wstring& text);
  int prompt(const std::wstring& text);

  static const qel::event_row<VideoEdit> events[];

  qel::server* server = nullptr;
  qel::balloon_frame* frame = nullptr;
  boost::filesystem::path last_folder;  // of the files last chosen
  std::vector<qel::scategory> categories;
  std::vector<qel::up_acivity> activities;
  platform::skin::control current_item;

  platform::skin::control list;
  platform::skin::control title_place;
  platform::skin::control description_place;
  platform::skin::control tags_place;
  platform::skin::control error_line;
  platform::skin::control category_box;
  platform::skin::control activity_box;
  platform::skin::control reposted_radio;
  platform::skin::control own_work_radio;
  platform::ui::rich_edit title_edit;
  platform::ui::rich_edit description_edit;
  platform::ui::rich_edit tags_edit;
};
