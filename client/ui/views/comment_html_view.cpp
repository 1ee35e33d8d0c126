/*
 * Connects the events of a hosted web page to the loading of comments. The constructor wires the
 * page's callbacks, create places the page in the frame, and show_page loads it. From then on the
 * page drives the work: a finished load asks for the first comments, and a navigation to the
 * special address asks for more, both through calls posted to the frame.
 */
#include "client/ui/views/comment_html_view.h"

#include "client/controllers/my_message_controler.h"
#include "client/core/log.h"
#include "client/core/ui_text.h"
#include "platform/folders/folders.h"

namespace {

const std::size_t comment_page_entry = 105;
constexpr qel::view_frame::list comments = qel::view_frame::list::comments;

}  // namespace

bool CSub::SubclassWindow(platform::web::web_view* page) {
  if (!page || attached() || !page->handle()) return false;
  handle_ = page->handle();
  return true;
}

// The page must not be null. Its events are wired before set_frame is called, which is why the
// handlers test frame_.
CCommentHtmlView::CCommentHtmlView(std::unique_ptr<platform::web::web_view> page) : page_(std::move(page)) {
  page_->set_user_style_sheet(style_sheet);
  page_->on_navigating = [this](const std::string& url) { return OnBeforeNavigate2(url); };
  page_->on_loaded = [this](const std::string& url) {
    OnNavigateComplete2(url);
    OnDocumentComplete(url);
  };
}

// Runs while the members still exist, so an event raised during the destroy finds a valid view.
CCommentHtmlView::~CCommentHtmlView() { page_->destroy(); }

bool CCommentHtmlView::create(platform::ui::window& parent, platform::skin::control placeholder) {
  if (!page_->create_child(parent, child_id)) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error) << "CCommentHtmlView::create--->页面创建失败";
    return false;
  }
  // The page's handle exists only once create_child has succeeded, hence the order.
  if (!placeholder.host_window(page_->handle())) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error) << "CCommentHtmlView::create--->HtmlViewObj不能放置页面";
    return false;
  }
  return true;
}

void CCommentHtmlView::show_page(const boost::filesystem::path& folder) {
  page_->load_file(folder / platform::to_path(qel::ui_text[comment_page_entry]));
}

bool CCommentHtmlView::OnBeforeNavigate2(const std::string& url) {
  if (url != next_page_address) return true;
  if (frame_) {
    // The generation is read now and compared when the call runs: if it was 3 at the event and is
    // 4 by then, the request is dropped.
    frame_->post_call([this, generation = frame_->generation(comments)](qel::view_frame& f) {
      if (generation == f.generation(comments)) __next_page(f);
    });
  }
  return false;
}

// On page 2 of 5 the controller fetches the next one; on page 5 of 5, or without a controller, the
// page gets the empty text.
void CCommentHtmlView::__next_page(qel::view_frame& frame) {
  qel::my_message_controler* comments = frame.comment_controller();
  if (comments && comments->page() < comments->page_count())
    comments->next_page(frame.signed_in_user());
  else
    frame.LoadComments(L"");
}

void CCommentHtmlView::OnNavigateComplete2(const std::string&) {
  if (!sub_.attached()) sub_.SubclassWindow(page_.get());
}

// Pages whose address lacks "message" load without asking for comments.
void CCommentHtmlView::OnDocumentComplete(const std::string& url) {
  if (url.find("message") == std::string::npos || !frame_) return;
  frame_->post_call([generation = frame_->generation(comments)](qel::view_frame& f) {
    if (generation != f.generation(comments)) return;
    if (qel::my_message_controler* controller = f.comment_controller()) controller->get_my_comment(f.signed_in_user());
  });
}
