// CMainFrame's messages page: the comment page over "HtmlViewObj", the
// user's comments list and its paging, the system-message lists with their
// select-all box and the switch between all and unread messages; and the
// album videos' reload mark.
#include "client/ui/frame/main_frame.h"

#include "client/controllers/my_message_controler.h"
#include "client/controllers/user.h"
#include "client/core/log.h"
#include "client/records/content.h"
#include "client/ui/frame/list_items.h"
#include "client/ui/views/my_views.h"

#include <boost/filesystem/operations.hpp>
#include <boost/make_shared.hpp>

using platform::skin::control;

namespace {

void log_debug(const char* text) { BOOST_LOG_SEV(qel::log::instance(), qel::log::debug) << text; }

bool paging_action(std::intptr_t action) {
  return action == platform::skin::page_down || action == platform::skin::to_end;
}

void show_and_redraw(control c, bool shown) {
  if (!c) return;
  platform::skin::Plugin_SetVisible(c, shown ? 1 : 0);
  platform::skin::Plugin_Redraw(c, 1);
}

// Two comments of our own, to look at the comment page without the site.
std::vector<qel::view::record> sample_comments() {
  std::vector<qel::view::record> sample;
  const struct {
    const char* name;
    const char* topic;
    const char* date;
    const char* text;
  } rows[] = {{"tester", "Sample video", "2014-01-01 10:00", "A first sample comment."},
              {"tester", "Sample activity", "2014-01-02 11:30", "A second one, <with> & marks."}};
  for (const auto& row : rows) {
    auto comment = boost::make_shared<qel::view::content>();
    comment->uname = row.name;
    comment->topic_title = row.topic;
    comment->pubdate = row.date;
    comment->text = row.text;
    sample.push_back(comment);
  }
  return sample;
}

}  // namespace

void CMainFrame::ShowMessagesPage() {
  const control place = platform::skin::GetPluginByName(handle(), L"HtmlViewObj");
  if (!place) return;
  // Made when first shown, as the player's: a web view loads its back end.
  if (!comment_view_ && parts_.make_web_view) {
    if (auto page = parts_.make_web_view()) {
      comment_view_ = std::make_unique<CCommentHtmlView>(std::move(page));
      comment_view_->set_frame(this);
    }
  }
  if (comment_view_ && !comment_page_made_) comment_page_made_ = comment_view_->create(*this, place);
  StartComments();
  platform::skin::Plugin_SetVisible(place, 1);
  qel::list_items::empty(ctl.xitongxiaoxi_listboxex);
}

void CMainFrame::set_reload_state(int value) {
  const control mark = ctl.albumvideo_reload_lay;
  if (!mark || mark.state() == static_cast<unsigned>(value)) return;
  mark.set_state(static_cast<unsigned>(value));
  platform::skin::Plugin_Redraw(mark, 0);
}

// The comment page appends each page it is given: the comments start again
// from page 1 on a fresh page, which asks for that page once it has loaded.
// What the page before posted (its next page, its comments) is dropped.
void CMainFrame::StartComments() {
  started_over(list::comments);
  if (my_messages_) my_messages_->reset_pages();
  if (comment_view_ && comment_page_made_) comment_view_->show_page(boost::filesystem::current_path());
}

// Asking the current page again would append it a second time below the
// comments already shown.
int CMainFrame::Onwodexiaoxi_pinglun_TabSelected(control source, std::intptr_t, std::intptr_t) {
  if (source.state() != 8 || !my_messages_ || !user_) return 0;
  ClearMessages();
  StartComments();
  return 0;
}

int CMainFrame::Onwodexiaoxi_xitongxiaoxi_TabSelected(control, std::intptr_t, std::intptr_t) { return 0; }
int CMainFrame::Onxitongxiaoxi_shanchu_BtnClick(control, std::intptr_t, std::intptr_t) { return 0; }

int CMainFrame::Onimpnode_template_Toggle(control, std::intptr_t expanded, std::intptr_t) {
  log_debug(expanded ? "------------展开--------" : "------------合并--------");
  return 0;
}

int CMainFrame::Onxitongxiaoxi_quanxuan_checkbox_Check(control source, std::intptr_t, std::intptr_t) {
  for (const control row : qel::list_items::items(ctl.xitongxiaoxi_listboxex)) qel::list_items::set_check(row, source.check());
  return 0;
}

int CMainFrame::Onxitongxiaoxi_unread_BtnClick(control, std::intptr_t, std::intptr_t) {
  const control unread = ctl.xitongxiaoxi_unread_listboxex;
  show_and_redraw(ctl.xitongxiaoxi_listboxex, false);
  show_and_redraw(unread, true);
  qel::list_items::empty(unread);
  return 0;
}

int CMainFrame::Onxitongxiaoxi_count_BtnClick(control, std::intptr_t, std::intptr_t) {
  show_and_redraw(ctl.xitongxiaoxi_unread_listboxex, false);
  show_and_redraw(ctl.xitongxiaoxi_listboxex, true);
  qel::list_items::empty(ctl.xitongxiaoxi_listboxex);
  return 0;
}

// The system messages come from no request of this client: a scroll only
// asks the list.
int CMainFrame::Onxitongxiaoxi_listboxex_scrollbar_Scroll(control, std::intptr_t action, std::intptr_t) {
  if (paging_action(action)) NeedsMoreItems(ctl.xitongxiaoxi_listboxex);
  return 0;
}

int CMainFrame::Onxitongxiaoxi_unread_listboxex_scrollbar_Scroll(control, std::intptr_t action, std::intptr_t) {
  if (!paging_action(action)) return 0;
  NeedsMoreItems(ctl.xitongxiaoxi_unread_listboxex);
  log_debug("---------------------系统消息---未读的滚动");
  return 0;
}

// Rows outside the list's rectangle are hidden, so the list draws only what
// shows; at the end the next page of comments, while the site has one.
int CMainFrame::Onwodexiaoxi_listboxex_scrollbar_Scroll(control, std::intptr_t action, std::intptr_t) {
  const control list = ctl.wodexiaoxi_listboxex;
  if (!list) return 0;
  const platform::ui::rect shown = list.get_rect();
  for (const control row : qel::list_items::items(list)) {
    const platform::ui::rect r = row.get_rect();
    const bool inside = r.bottom > shown.top && r.top < shown.bottom;
    if ((row.props().visible) != inside) platform::skin::Plugin_SetVisible(row, inside ? 1 : 0);
  }
  if (!paging_action(action) || !my_messages_ || !user_) return 0;
  if (NeedsMoreItems(list) && my_messages_->page() < my_messages_->page_count()) my_messages_->next_page(*user_);
  return 0;
}

int CMainFrame::OnHtmlViewObj_test_BtnClick(control, std::intptr_t, std::intptr_t) {
  try {
    LoadComments(qel::my_message_view::comment_document(sample_comments()));
  } catch (const std::exception& e) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error) << "CMainFrame::OnHtmlViewObj_test_BtnClick--->" << e.what();
  }
  return 0;
}
