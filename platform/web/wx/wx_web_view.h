// The web view on wxWebView with WebKit2GTK. Made as a child native
// (platform/ui/wx/wx_native.h), so a skin placeholder hosts it. Loads asked
// for before the native exists wait for it. The context menu is off; the
// page's messages come through the script message handler "host"; the user
// style sheet and the no-scroll-bar rule are user scripts run at each
// document's start. The served scheme goes through WebKit (webkit_scheme.h).
//
// Thread safety: UI thread only.
#pragma once

#include "platform/ui/wx/wx_native.h"
#include "platform/web/web_view.h"

#include <optional>

class wxWebView;

namespace platform::web {

class wx_web_view : public web_view, public ui::wx_native_source {
 public:
  ~wx_web_view() override;

  // The native view, or null before create_child and after destruction.
  wxWebView* native_view() const;

  void load_url(const std::string& url) override;
  void load_string(const std::string& html, const std::string& base_url) override;

  wxWindow* make_native(wxWindow* parent, int id) override;

 protected:
  std::optional<std::string> do_run_script(const std::string& script, std::string& error) override;
  void style_sheet_changed() override;
  void serving_changed() override;

 private:
  struct load {
    std::string url;
    std::optional<std::string> html;
  };
  void start(wxWebView& view, const load& what);
  void add_user_scripts(wxWebView& view);

  std::optional<load> waiting_;
};

}  // namespace platform::web
