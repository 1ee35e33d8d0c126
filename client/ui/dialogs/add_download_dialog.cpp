#include "client/ui/dialogs/add_download_dialog.h"

#include "client/core/log.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/ui/app_skin.h"
#include "client/ui/prompt_dialog.h"
#include "client/webapi/url_parser.h"

#include <boost/algorithm/string/trim.hpp>
#include <boost/exception/diagnostic_information.hpp>
#include <boost/regex.hpp>

#include <exception>

namespace {

using platform::skin::control;

// The text as a regular expression that matches exactly it.
std::wstring literal_pattern(const std::wstring& text) {
  static const std::wstring special = L".[]{}()\\*+?^$|";
  std::wstring out;
  for (wchar_t c : text) {
    if (special.find(c) != std::wstring::npos) out += L'\\';
    out += c;
  }
  return out;
}

// The site's host, or "" (logged) when the URL table cannot be read.
std::wstring site_host() {
  try {
    return qel::CUrlParser::instance()->site_host();
  } catch (const std::exception& e) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error)
        << "CAddBroadcastAdr::OnStartLoad--->" << boost::diagnostic_information(e);
    return L"";
  }
}

}  // namespace

const qel::event_row<CAddBroadcastAdr> CAddBroadcastAdr::events[] = {
    {L"xiazaizhong_tianjia_close", platform::skin::clicked, &CAddBroadcastAdr::on_close_click},
    {L"tianjia_start_load", platform::skin::clicked, &CAddBroadcastAdr::on_start_click},
    {nullptr, 0, nullptr},
};

CAddBroadcastAdr::CAddBroadcastAdr(platform::ui::window* parent) : dialog(parent) {}

CAddBroadcastAdr::~CAddBroadcastAdr() { destroy(); }

std::optional<std::wstring> CAddBroadcastAdr::video_page_id(const std::wstring& address,
                                                            const std::wstring& host) {
  if (host.empty()) return std::nullopt;
  const boost::wregex page(L"http://" + literal_pattern(host) +
                           L"/v-([0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12})"
                           L"\\.html");
  boost::wsmatch found;
  if (!boost::regex_match(address, found, page)) return std::nullopt;
  return found[1].str();
}

int CAddBroadcastAdr::on_create() {
  if (!platform::skin::WindowManager_Attach(qel::app_skin(), handle(), L"xiazaizhong_tianjia_window1")) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error)
        << "CAddBroadcastAdr::OnCreate--->xiazaizhong_tianjia_window1窗口绑定失败";
  }
  address_edit = platform::skin::GetPluginByName(handle(), L"xiazaizhong_tianjia_dizhi");
  // The user types the address at once.
  if (address_edit) platform::skin::SetFocusPlugin(handle(), address_edit);
  return 0;
}

// Enter takes the address as the start button does, wherever the focus is;
// it never reaches the native default, which would end the dialog without
// a result.
bool CAddBroadcastAdr::on_key_down(unsigned key) {
  if (key != platform::ui::VK_RETURN) return dialog::on_key_down(key);
  take_address();
  return true;
}

platform::ui::LRESULT CAddBroadcastAdr::on_message(platform::ui::message& m) {
  if (m.id == platform::skin::UM_DULIB_EVENT) return qel::dispatch_event(*this, events, m.wparam, m.lparam);
  return 0;
}

int CAddBroadcastAdr::on_close_click(control, std::intptr_t, std::intptr_t) {
  on_cancel();
  return 0;
}

int CAddBroadcastAdr::on_start_click(control, std::intptr_t, std::intptr_t) {
  take_address();
  return 0;
}

void CAddBroadcastAdr::take_address() {
  if (!address_edit) return;
  address_ = boost::algorithm::trim_copy(address_edit.text());
  const std::wstring& address = address_;
  if (address.empty()) {
    if (prompt(qel::ui_text[5]) == platform::ui::IDCANCEL) on_cancel();
    return;
  }

  if (const auto id = video_page_id(address, site_host())) {
    if (main_frame) main_frame->AddDownloadByUuid(*id);
    end_dialog(platform::ui::IDOK);
    return;
  }

  static const boost::wregex media(L"http://.*.(avi|mp4|flv)");
  if (boost::regex_match(address, media)) {
    // Refused; a prompt that could not be shown keeps the dialog as OK does.
    if (prompt(qel::ui_text[62]) == platform::ui::IDCANCEL) on_cancel();
    return;
  }

  if (main_frame) main_frame->AddDownloadByAddress(address);
  end_dialog(platform::ui::IDOK);
}

int CAddBroadcastAdr::prompt(const std::wstring& text) {
  CPromptDialog notice(this);
  notice.set_text(text);
  return notice.do_modal();
}
