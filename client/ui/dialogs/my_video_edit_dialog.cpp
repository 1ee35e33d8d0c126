/*
 * Lets the user change a title and a description in two rich edit boxes hosted in a skin window.
 * The texts from set_texts enter the boxes when the window is created, so they must be set before
 * the run; OK reads the boxes into the same members, and get_texts returns those. The word check
 * is borrowed from a temporary VideoEdit, which asks the server, and OK ends the dialog after that
 * check has passed. Cancel and close end it without reading the boxes.
 */
#include "client/ui/dialogs/my_video_edit_dialog.h"

#include "client/core/errors.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/ui/app_skin.h"
#include "client/ui/dialogs/video_edit.h"
#include "client/webapi/url_parser.h"
#include "platform/desktop/desktop.h"

#include <boost/exception/diagnostic_information.hpp>

namespace {

using platform::skin::control;
using platform::ui::rich_edit;

constexpr int title_id = 152;
constexpr int description_id = 148;

}  // namespace

const qel::event_row<CMyVideoEditDlg> CMyVideoEditDlg::events[] = {
    {L"wodeshiping_button_queding", platform::skin::clicked, &CMyVideoEditDlg::on_ok_click},
    {L"wodeshiping_button_quxiao", platform::skin::clicked, &CMyVideoEditDlg::on_cancel_click},
    {L"wodeshiping_button_gengduoxiugai", platform::skin::clicked, &CMyVideoEditDlg::on_more_click},
    {L"wodeshiping_button_close", platform::skin::clicked, &CMyVideoEditDlg::on_cancel_click},
    {nullptr, 0, nullptr},
};

CMyVideoEditDlg::CMyVideoEditDlg(platform::ui::window* parent) : dialog(parent) {}

// Called here because the rich edit members are destructed before the base class, and their
// windows sit in this one.
CMyVideoEditDlg::~CMyVideoEditDlg() { destroy(); }

void CMyVideoEditDlg::set_texts(const std::wstring& title_text, const std::wstring& description_text) {
  title = title_text;
  description = description_text;
}

void CMyVideoEditDlg::get_texts(std::wstring& title_text, std::wstring& description_text) const {
  title_text = title;
  description_text = description;
}

std::string CMyVideoEditDlg::management_address() {
  try {
    return "http://" + qel::wide_to_utf8(qel::CUrlParser::instance()->site_host()) + "/my/videos";
  } catch (const qel::io_error& e) {
    // The error ends here; the empty string is the mark by which on_more_click knows that there is
    // no address to open.
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error)
        << "CMyVideoEditDlg::management_address--->" << boost::diagnostic_information(e);
    return "";
  }
}

int CMyVideoEditDlg::on_create() {
  if (!platform::skin::WindowManager_Attach(qel::app_skin(), handle(), L"wodeshiping_bianji_window1")) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error) << "CMyVideoEditDlg::OnCreate--->绑定设置窗口失败";
    return -1;
  }
  auto find = [this](const wchar_t* name) { return platform::skin::GetPluginByName(handle(), name); };
  title_label = find(L"wodeshiping_button_edit_mingcheng");
  description_label = find(L"wodeshiping_edit_jianjie");
  ok_button = find(L"wodeshiping_button_queding");
  cancel_button = find(L"wodeshiping_button_quxiao");
  more_button = find(L"wodeshiping_button_gengduoxiugai");
  title_place = find(L"richedit_biaoti");
  description_place = find(L"richedit_jianjie");
  error_line = find(L"ErrorButton");

  // The skin's place control hosts the edit window. A missing place leaves its box without a host,
  // but creation goes on.
  if (title_edit.create(*this, title_id, 0) && title_place) title_place.host_window(title_edit.handle());
  if (description_edit.create(*this, description_id, rich_edit::multi_line | rich_edit::vertical_scroll) &&
      description_place) {
    description_place.host_window(description_edit.handle());
  }
  title_edit.set_limit(50);
  description_edit.set_limit(250);

  // White text: the boxes sit on the window's dark panel.
  rich_edit::char_format format;
  // 200 twips are 10 points, at 20 twips to the point.
  format.height_twips = 200;
  format.colour = platform::ui::rgb(0xFF, 0xFF, 0xFF);
  format.face = L"新宋体";
  for (rich_edit* box : {&title_edit, &description_edit}) {
    box->set_background_colour(platform::ui::rgb(0x4A, 0x4A, 0x4A));
    box->set_default_format(format);
  }
  // A selection from 0 to -1 covers the whole content, so the text replaces what the box holds and
  // is not inserted into it.
  title_edit.select(0, -1);
  title_edit.replace_selection(title);
  description_edit.select(0, -1);
  description_edit.replace_selection(description);
  return 0;
}

platform::ui::LRESULT CMyVideoEditDlg::on_message(platform::ui::message& m) {
  if (m.id == platform::skin::UM_DULIB_EVENT) return qel::dispatch_event(*this, events, m.wparam, m.lparam);
  return 0;
}

int CMyVideoEditDlg::on_ok_click(control, std::intptr_t, std::intptr_t) {
  if (!error_line) return 0;
  // The members take the box texts before the tests. After a refusal followed by cancel, get_texts
  // therefore gives the refused texts and not those of set_texts.
  title = title_edit.text();
  description = description_edit.text();
  if (title.empty() || description.empty()) {
    set_error_line(qel::ui_text[91]);
    return 0;
  }
  Info entry;
  entry.title = title;
  entry.description = description;
  // This VideoEdit gets no window and serves just for its check; the 0 below keeps it from writing
  // to an error line of its own. The entry's tags are left unset, since this dialog has none. With
  // a null server the check throws io_error, which the handler below turns into the balloon.
  VideoEdit check;
  check.set_server(server);
  int passed = 0;
  try {
    passed = check.DealSensitiveWords(entry, 0);
  } catch (const qel::io_error& e) {
    // Not checked: nothing may be sent, so the dialog stays open.
    qel::show_error_balloon(frame, e, "CMyVideoEditDlg::OnOk");
    return 0;
  }
  if (passed) {
    set_error_line(L"");
    end_dialog(platform::ui::IDOK);
  } else {
    set_error_line(qel::ui_text[89]);
  }
  return 0;
}

int CMyVideoEditDlg::on_cancel_click(control, std::intptr_t, std::intptr_t) {
  end_dialog(platform::ui::IDCANCEL);
  return 0;
}

int CMyVideoEditDlg::on_more_click(control, std::intptr_t, std::intptr_t) {
  const std::string address = management_address();
  // The empty address is tested first, so the desktop is not asked to open it.
  if (address.empty() || !platform::desktop::current().open_address(address)) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error)
        << "CMyVideoEditDlg::OnMore--->页面打不开: " << address;
  }
  return 0;
}

// Does not test error_line itself: on_ok_click, which calls it, returns early when the control is
// missing.
void CMyVideoEditDlg::set_error_line(const std::wstring& text) {
  error_line.set_text(text);
  platform::skin::Plugin_Redraw(error_line, 1);
}
