// A rich-edit child control: text with one default character format and a
// background colour, optionally multi-line, read-only and scrolling.
//
// The control keeps its content and settings itself; the back end shows them
// (a native text control, or nothing when headless). A back end reports what
// the user does with the user_* calls (a read-only box refuses typing; the
// limit cuts what does not fit). Without multi_line the box is one line.
// The parent hears of Enter and of the box getting the keyboard as
// WM_COMMAND with wparam (code << 16) | id and lparam the box's handle.
//
// Thread safety: UI thread only.
#pragma once

#include "platform/ui/types.h"
#include "platform/ui/window.h"

#include <string>

namespace platform::ui {

class rich_edit : public window {
 public:
  enum style : unsigned {
    multi_line = 1,
    read_only = 2,
    vertical_scroll = 4,
    auto_vscroll = 8,
  };

  // The notification codes of WM_COMMAND.
  enum notification : unsigned {
    focus_gained = 0x0100,
    enter_pressed = 0x0700,
  };

  struct char_format {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int height_twips = 200;  // 20 twips a point
    std::wstring face;
    COLORREF colour = rgb(0, 0, 0);  // the text's colour
  };

  rich_edit() = default;
  ~rich_edit() override;

  // A child of parent with a control id; false when it could not be made.
  bool create(window& parent, int id, unsigned styles);

  unsigned styles() const { return styles_; }
  bool has_style(style s) const { return (styles_ & s) != 0; }

  void set_background_colour(COLORREF colour);
  COLORREF background_colour() const { return background_; }

  void set_default_format(const char_format& format);
  const char_format& default_format() const { return format_; }

  // Selects [start, end); end -1 selects to the end of the text.
  void select(int start, int end);
  void replace_selection(const std::wstring& text);
  const std::wstring& text() const { return text_; }

  // At most this many characters (0: no limit); a longer text is cut.
  void set_limit(std::size_t chars);
  std::size_t limit() const { return limit_; }

  // Typed by the user at the end of the text; false (nothing changed) when
  // the box is read-only. What goes past the limit is dropped.
  bool user_typed(const std::wstring& typed);
  // The whole text after the user's edit (wx reports it so). Past the limit,
  // only as much of what the edit inserted is kept as fits, as a native
  // length limit does; the caret then follows the kept part.
  void user_edited(const std::wstring& whole);
  // Where the caret stands after the last edit.
  std::size_t caret() const { return sel_end_; }
  void user_pressed_enter();
  void user_focused();

 private:
  void update();
  void notify_parent(notification code);

  unsigned styles_ = 0;
  COLORREF background_ = rgb(255, 255, 255);
  char_format format_;
  std::wstring text_;
  std::size_t sel_start_ = 0;
  std::size_t sel_end_ = 0;
  std::size_t limit_ = 0;
};

}  // namespace platform::ui
