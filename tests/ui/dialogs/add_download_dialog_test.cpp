// The add-download dialog on the headless back end with the program's skins:
// which addresses become a video id, which a plain address, which are
// refused, and how the prompts end the dialog.
#include "client/ui/dialogs/add_download_dialog.h"

#include "client/core/ui_text.h"
#include "client/ui/prompt_dialog.h"
#include "tests/ui/dialogs/dialog_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform::skin;
using platform::ui::dialog;
using platform::ui::IDCANCEL;
using platform::ui::IDOK;

// Stands in for the main frame and keeps what each call passed, so a test can tell which of the
// two routes an address took.
struct frame_double : qel::add_download_frame {
  void AddDownloadByUuid(const std::wstring& id) override { ids.push_back(id); }
  void AddDownloadByAddress(const std::wstring& address) override { addresses.push_back(address); }
  std::vector<std::wstring> ids;
  std::vector<std::wstring> addresses;
};

// A site host with a "v-" of its own and dots that must match only dots.
const char* const site_host = "www.v-site.example";
const std::wstring page = L"http://www.v-site.example/v-";
const std::wstring id = L"0123abcd-89AB-cdef-0123-456789ABCDEF";

class AddDownloadDialog : public qel_test::dialog_test {
 protected:
  void SetUp() override {
    dialog_test::SetUp();
    // Rewrites the table the base class has just written, so that page is an address on the site's
    // own host when the dialog runs.
    write_url_table("sitehost", site_host);
    adder.set_main_frame(&frame);
  }

  // Runs the dialog: the address is typed and taken; a prompt it shows is
  // answered with prompt_answer (a button's name) and its text kept.
  int take(const std::wstring& address, const wchar_t* prompt_answer = nullptr) {
    // Answers are used in the order they are queued: this one drives the dialog, and its click
    // opens the prompt, which takes the one queued below. The click returns when the prompt has
    // ended, so d.ended() then tells whether the prompt's answer closed the dialog too.
    ui().push_modal_answer([&](dialog& d) {
      type(d, L"xiazaizhong_tianjia_dizhi", address);
      click(find(d, L"tianjia_start_load"));
      if (!d.ended()) ui().escape(d);  // left open: closed here, counted by still_open
      else still_open = false;
    });
    if (prompt_answer) {
      ui().push_modal_answer([&, prompt_answer](dialog& d) {
        prompt_text = static_cast<CPromptDialog&>(d).box().text();
        click(find(d, prompt_answer));
      });
    }
    // Reset before the run. do_modal gives IDCANCEL both when the prompt closes the dialog and
    // when Escape does, so still_open is what tells the two apart.
    still_open = true;
    prompt_text.clear();
    return adder.do_modal();
  }

  frame_double frame;
  CAddBroadcastAdr adder;
  bool still_open = false;
  std::wstring prompt_text;
};

// In each row one of id and address is empty, which means the matching call must not be made. A
// page address gives its id, in the case typed, when host, dots, hex groups and ending fit to the
// last character; otherwise the whole address is handed on, as for a query after .html.
TEST_F(AddDownloadDialog, VideoPagesGiveTheirIdOtherAddressesGoWhole) {
  const struct {
    const char* name;
    std::wstring typed;
    std::wstring id;       // AddDownloadByUuid's, or
    std::wstring address;  // AddDownloadByAddress's
  } rows[] = {
      {"blanks around", L" \t " + page + id + L".html \n", id, L""},
      {"lower-case hex", page + L"0123abcd-89ab-cdef-0123-456789abcdef.html", L"0123abcd-89ab-cdef-0123-456789abcdef",
       L""},
      {"v- in the host", page + id + L".html", id, L""},
      {"query after .html", page + id + L".html?from=list", L"", page + id + L".html?from=list"},
      {"G in the first group", page + L"0123abcG-89AB-cdef-0123-456789ABCDEF.html", L"",
       page + L"0123abcG-89AB-cdef-0123-456789ABCDEF.html"},
      {"_ in the first group", page + L"0123abc_-89AB-cdef-0123-456789ABCDEF.html", L"",
       page + L"0123abc_-89AB-cdef-0123-456789ABCDEF.html"},
      {"a host dot replaced", L"http://wwwXv-site.example/v-" + id + L".html", L"",
       L"http://wwwXv-site.example/v-" + id + L".html"},
      {"the extension's dot replaced", page + id + L"Xhtml", L"", page + id + L"Xhtml"},
      {"another site", L"https://other.example/watch?v=1", L"", L"https://other.example/watch?v=1"},
  };
  for (const auto& row : rows) {
    // The dialog holds a pointer to frame, so the recorder is emptied in place by assignment.
    frame = frame_double();
    const std::size_t runs = ui().modal_runs();
    EXPECT_EQ(IDOK, take(row.typed)) << row.name;
    // A prompt would be a modal run of its own and make this two.
    EXPECT_EQ(runs + 1, ui().modal_runs()) << row.name << ": no prompt";
    EXPECT_EQ(row.id.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{row.id}, frame.ids)
        << row.name;
    EXPECT_EQ(row.address.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{row.address},
              frame.addresses)
        << row.name;
  }
}

TEST_F(AddDownloadDialog, AMediaAddressIsRefused) {
  const std::wstring media = L"http://cdn.example/clips/movie.mp4";
  EXPECT_EQ(IDCANCEL, take(media, L"promptdialog_button_queding"));
  EXPECT_EQ(qel::ui_text[62], prompt_text);
  EXPECT_TRUE(still_open);  // OK keeps the dialog for another address

  // Blanks around the address do not get it past the check.
  EXPECT_EQ(IDCANCEL, take(L" " + media + L" ", L"promptdialog_button_quxiao"));
  EXPECT_EQ(qel::ui_text[62], prompt_text);
  EXPECT_FALSE(still_open);  // Cancel closes it

  EXPECT_TRUE(frame.ids.empty());
  EXPECT_TRUE(frame.addresses.empty());
}

TEST_F(AddDownloadDialog, AnEmptyAddressAsksForOne) {
  // Blanks alone count as empty and bring the same prompt as no text at all.
  EXPECT_EQ(IDCANCEL, take(L"  ", L"promptdialog_button_queding"));
  EXPECT_EQ(qel::ui_text[5], prompt_text);
  EXPECT_TRUE(still_open);

  EXPECT_EQ(IDCANCEL, take(L"", L"promptdialog_button_quxiao"));
  EXPECT_EQ(qel::ui_text[5], prompt_text);
  EXPECT_FALSE(still_open);
  EXPECT_TRUE(frame.ids.empty());
  EXPECT_TRUE(frame.addresses.empty());
}

TEST_F(AddDownloadDialog, ThePromptCanBeAnsweredAgainUntilAnAddressIsTaken) {
  // One run of the dialog with two tries. A single prompt answer is queued, for the first click;
  // the second click ends the dialog without a prompt.
  ui().push_modal_answer([&](dialog& d) {
    click(find(d, L"tianjia_start_load"));  // empty: asked, OK
    EXPECT_FALSE(d.ended());
    type(d, L"xiazaizhong_tianjia_dizhi", page + id + L".html");
    click(find(d, L"tianjia_start_load"));
    EXPECT_TRUE(d.ended());
  });
  ui().push_modal_answer([&](dialog& d) { click(find(d, L"promptdialog_button_queding")); });
  EXPECT_EQ(IDOK, adder.do_modal());
  EXPECT_EQ(std::vector<std::wstring>{id}, frame.ids);
  // The dialog keeps the whole address although the frame was given the id alone.
  EXPECT_EQ(page + id + L".html", adder.address());
}

TEST_F(AddDownloadDialog, CloseAndEscapeCancel) {
  ui().push_modal_answer([&](dialog& d) { click(find(d, L"xiazaizhong_tianjia_close")); });
  EXPECT_EQ(IDCANCEL, adder.do_modal());
  ui().push_modal_answer([&](dialog& d) { ui().escape(d); });
  EXPECT_EQ(IDCANCEL, adder.do_modal());
  EXPECT_TRUE(frame.ids.empty());
  EXPECT_TRUE(frame.addresses.empty());
}

TEST_F(AddDownloadDialog, BothSkinsHoldTheDialog) {
  for (const char* name : {"VelmoraSkin", "Skin_EN"}) {
    // The same adder is used under both skins, so each opening has to attach and find its controls
    // anew.
    use_skin(name);
    frame = frame_double();
    ui().push_modal_answer([&](dialog& d) {
      EXPECT_TRUE(find(d, L"xiazaizhong_tianjia_close")) << name;
      type(d, L"xiazaizhong_tianjia_dizhi", page + id + L".html");
      click(find(d, L"tianjia_start_load"));
    });
    EXPECT_EQ(IDOK, adder.do_modal()) << name;
    EXPECT_EQ(std::vector<std::wstring>{id}, frame.ids) << name;
  }
  EXPECT_EQ(std::string::npos, qel_test::log_text().find("窗口绑定失败"));
}

TEST_F(AddDownloadDialog, AFailedAttachIsLoggedAndTheDialogGoesOn) {
  // Without an application skin the dialog cannot attach and has no controls to click, so Escape
  // is used to end it. The member skin stays set, and TearDown still releases it.
  qel::set_app_skin(0);
  ui().push_modal_answer([&](dialog& d) { ui().escape(d); });
  EXPECT_EQ(IDCANCEL, adder.do_modal());
  EXPECT_NE(std::string::npos,
            qel_test::log_text().find("CAddBroadcastAdr::OnCreate--->xiazaizhong_tianjia_window1窗口绑定失败"));
}

}  // namespace
