#include "client/ui/dialogs/color_wnd.h"

#include "client/core/log.h"
#include "client/ui/app_skin.h"
#include "client/core/text.h"

#include <boost/algorithm/string/predicate.hpp>

#include <cwctype>

namespace {

using platform::skin::control;

const wchar_t* const main_window = L"MainFrame_Window";
const wchar_t* const main_image = L"MainFrame_Window_Image";
const wchar_t* const centre_image = L"main_center";
const std::wstring radio_prefix = L"color_radio_";

// Redraws every main window; with an image, gives its skin window that
// image first, drawn at the window's size.
void refresh_main_windows(const wchar_t* image) {
  for (platform::ui::HWND window : platform::skin::FindSkinWindows(main_window)) {
    const control root = platform::skin::GetPluginByName(window, main_window);
    if (image) root.show_image(image, 0, 0);
    platform::skin::Plugin_Redraw(root, 1);
  }
}

}  // namespace

const std::array<platform::ui::COLORREF, 84> CColorWnd::colours = {
    0x00007e, 0x004a84, 0x006774, 0x006a48, 0x565c00, 0x6c4b0b, 0x583100, 0x4c0001, 0x4a002f, 0x400050, 0x350170, 0x202020,
    0x000096, 0x005496, 0x008996, 0x00764d, 0x616800, 0x825500, 0x743c00, 0x742e00, 0x410044, 0x3f0166, 0x2e00a4, 0x353535,
    0x0000b2, 0x0069ac, 0x01b6c2, 0x0f946a, 0x7a8200, 0xaa7400, 0x864b00, 0x843400, 0x7a0053, 0x560088, 0x3500be, 0x4f4f4f,
    0x0500e6, 0x0791e8, 0x00cfdc, 0x14ad7c, 0x8f9c00, 0xb88600, 0xbe6733, 0x9e4600, 0x86005b, 0x631ea9, 0x4600e6, 0x6e6e6e,
    0x2b44d8, 0x0095f4, 0x00e1f0, 0x1fc28e, 0x9dac00, 0xe49c01, 0xc98944, 0xc56a4a, 0xa6317b, 0x700cd7, 0x7366eb, 0x8f8f8f,
    0x4169ec, 0x31afff, 0x53f0ff, 0x65d4b3, 0xb7c207, 0xf4b801, 0xe89665, 0xc4806b, 0xa05789, 0x965fe8, 0x8880f5, 0xacacac,
    0x759bf2, 0x8ac6f9, 0x8ff5ff, 0x98e1ca, 0xc8cc85, 0xf4cb7d, 0xdaab89, 0xca978d, 0xbc89a9, 0xbb9ef1, 0x9c9cf1, 0xc6c6c6,
};

const qel::event_row<CColorWnd> CColorWnd::events[] = {
    {L"color_tab_image", platform::skin::radio_chosen, &CColorWnd::on_tab},
    {L"color_tab_color", platform::skin::radio_chosen, &CColorWnd::on_tab},
    {L"color_image_*", platform::skin::radio_chosen, &CColorWnd::on_image},
    {L"color_radio_*", platform::skin::radio_chosen, &CColorWnd::on_colour},
    {nullptr, 0, nullptr},
};

CColorWnd::CColorWnd(int* outside_press) : outside_press_(outside_press) {}

CColorWnd::~CColorWnd() { destroy(); }

bool CColorWnd::Create() { return create_frame(L"", true); }

int CColorWnd::on_create() {
  // Without its skin the window is only empty: nothing to report.
  platform::skin::WindowManager_Attach(qel::app_skin(), handle(), L"Color_Window");
  return 0;
}

bool CColorWnd::on_pointer(const platform::ui::pointer_event& e) {
  if (e.action == platform::ui::pointer_action::left_down && outside_press_ && !window_rect().contains(e.screen)) {
    *outside_press_ = 1;
  }
  return false;
}

platform::ui::LRESULT CColorWnd::on_message(platform::ui::message& m) {
  if (m.id == platform::skin::UM_DULIB_EVENT) return qel::dispatch_event(*this, events, m.wparam, m.lparam);
  return 0;
}

int CColorWnd::on_image(control source, std::intptr_t, std::intptr_t) { return choose_image(source.name()); }

int CColorWnd::on_colour(control source, std::intptr_t, std::intptr_t) { return choose_colour(source.name()); }

int CColorWnd::choose_image(const std::wstring& control_name) {
  int chosen = -1;
  for (int n = 0; n <= 8 && chosen < 0; ++n) {
    if (boost::algorithm::iequals(control_name, L"color_image_" + std::to_wstring(n))) chosen = n;
  }
  if (chosen < 0) return -1;
  const std::wstring image = L"main_window_image" + std::to_wstring(chosen);
  if (!platform::skin::point_image(qel::app_skin(), main_image, image)) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error)
        << "CColorWnd::choose_image--->" << qel::wide_to_utf8(image) << "不存在";
    return -1;
  }
  refresh_main_windows(main_image);
  return 0;
}

int CColorWnd::choose_colour(const std::wstring& control_name) {
  if (!boost::algorithm::istarts_with(control_name, radio_prefix)) return -1;
  // The number: digits only, read from at most 128 characters.
  const std::wstring number = control_name.substr(radio_prefix.size(), 128);
  if (number.empty() || number.size() > 3) return -1;
  for (wchar_t c : number) {
    if (!std::iswdigit(c)) return -1;
  }
  const int index = std::stoi(number);
  if (index >= static_cast<int>(colours.size())) return -1;

  const platform::ui::COLORREF colour = colours[index];
  platform::skin::pixel_image pixels;
  if (!platform::skin::image_pixels(qel::app_skin(), centre_image, pixels)) return -1;
  for (std::size_t at = 0; at + 3 < pixels.bgra.size(); at += 4) {
    if (pixels.bgra[at + 3] == 0) continue;  // fully transparent pixels stay as they are
    pixels.bgra[at] = static_cast<std::uint8_t>((colour >> 16) & 0xFF);     // blue
    pixels.bgra[at + 1] = static_cast<std::uint8_t>((colour >> 8) & 0xFF);  // green
    pixels.bgra[at + 2] = static_cast<std::uint8_t>(colour & 0xFF);         // red
  }
  if (!platform::skin::set_image_pixels(qel::app_skin(), centre_image, std::move(pixels))) return -1;
  refresh_main_windows(nullptr);
  return 0;
}
