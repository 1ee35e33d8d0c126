// The desktop's real file chooser with the upload editor's filter, on a
// folder holding "Holiday.MP4": the filter shown accepts the upper-case name
// (GTK matches patterns by case, the editor's users expect any case) and
// refuses a text file; Escape closes the chooser without a choice.
#include "client/ui/dialogs/video_edit.h"
#include "platform/desktop/wx/wx_desktop.h"
#include "platform/ui/window.h"
#include "platform/ui/wx/wx_backend.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/gui/gui_support.h"

#include <gtk/gtk.h>
#include <wx/filedlg.h>

namespace {

// Whether the chooser's filter shown lets a file of this name be listed.
bool listed(wxFileDialog* chooser, const char* name) {
  GtkFileChooser* gtk_chooser = GTK_FILE_CHOOSER(chooser->GetHandle());
  GtkFileFilter* filter = gtk_file_chooser_get_filter(gtk_chooser);
  if (!filter) return true;  // no filter: everything is listed
  GtkFileFilterInfo info{};
  info.contains = static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_DISPLAY_NAME | GTK_FILE_FILTER_FILENAME);
  info.display_name = name;
  info.filename = name;
  return gtk_file_filter_filter(filter, &info) != 0;
}

class UploadChooserGui : public qel_test::wx_ui {};

TEST_F(UploadChooserGui, TheEditorsFilterListsAnUpperCaseVideoName) {
  platform::ui::window frame;
  ASSERT_TRUE(frame.create_frame(L"uploads"));
  frame.show(true);
  platform::ui::wx_backend::native(frame.handle())->SetSize(40, 40, 400, 300);
  const auto folder = qel_test::fresh_dir("Videos");
  qel_test::write_file(folder / "Holiday.MP4", "x");
  qel_test::write_file(folder / "notes.txt", "x");

  platform::desktop::wx_desktop desktop;
  platform::desktop::file_request request;
  request.start_folder = folder;
  request.filter = VideoEdit::file_filter;
  request.multiple = true;
  platform::desktop::chosen_files result;
  bool holiday = false, notes = true;
  EXPECT_TRUE(qel_test::escape_file_chooser(
      [&](wxFileDialog& chooser) {
        holiday = listed(&chooser, "Holiday.MP4");
        notes = listed(&chooser, "notes.txt");
        EXPECT_TRUE(qel_test::save_screen(QEL_SCREENSHOT_DIR, "upload_chooser"));
      },
      [&] { result = desktop.choose_files(frame.handle(), request); }));
  EXPECT_TRUE(result.cancelled);
  EXPECT_TRUE(holiday);
  EXPECT_FALSE(notes);
  frame.destroy();
}

}  // namespace
