#include "client/ui/views/my_views.h"

#include "client/controllers/up_video.h"
#include "client/core/errors.h"
#include "client/core/files.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/webapi/message_list.h"
#include "platform/folders/folders.h"
#include "platform/web/web_view.h"

#include <mutex>

namespace qel {

namespace {

const std::size_t pending_picture = 0;   // "\VelmoraSkin\none.jpg"
const std::size_t rejected_picture = 1;  // "\VelmoraSkin\reject.jpg"
const std::size_t introduction = 71;     // "简介:"
const std::size_t published = 72;        // " 发布"
const std::size_t commented_my = 97;     // "评论了我的"
const std::size_t video_kind = 98;       // "视频:"
const std::size_t activity_kind = 99;    // "活动:"
const std::size_t total_word = 100;      // "共"
const std::size_t message_word = 101;    // "条"
const std::size_t including = 102;       // "包含"
const std::size_t unread_words = 103;    // "条未读"

// A picture of the skin folder, named by the table.
std::wstring program_picture(std::size_t entry) { return platform::from_path(program_relative(ui_text[entry])); }

}  // namespace

// ---- my videos -------------------------------------------------------------

void my_videos_view::fill_row(const up_video& record, my_video_row& row) {
  row.image = record.image;
  row.title = record.title;
  row.plays = std::to_wstring(static_cast<int>(record.play_count));
  row.comments = std::to_wstring(static_cast<int>(record.comment_count));
  row.description = ui_text[introduction] + record.description;
  row.id = record.id;
  row.published = record.uploadtime + ui_text[published];
}

void my_videos_view::show_list(const std::vector<record>& records, int kind) {
  if (!frame_) return;
  std::lock_guard<std::recursive_mutex> hold(frame_->my_videos_lock);
  for (const record& r : records) {
    const auto* record = dynamic_cast<const up_video*>(r.get());
    if (!record) continue;
    my_video_row row;
    fill_row(*record, row);
    switch (kind) {
      case kind_my_videos:
        frame_->ShowPublishedVideo(row);
        break;
      case kind_my_videos_pending:
        row.image = program_picture(pending_picture);
        frame_->ShowPendingVideo(row);
        break;
      case kind_my_videos_rejected:
        row.image = program_picture(rejected_picture);
        frame_->ShowRejectedVideo(row);
        break;
      default:
        return;
    }
  }
  // The page asked for has arrived (with rows or none): on the UI thread the
  // list's loading ends and it may ask for the next one (from its scroll
  // bar: a my-videos list asks no next page by itself).
  view_frame::list which;
  if (!view_frame::my_videos_list(kind, which)) return;
  frame_->post_call([which, generation = frame_->generation(which), had = !records.empty()](view_frame& f) {
    f.page_came(which, generation, had, false);
  });
}

void my_videos_view::show_item(const record& item, int kind) {
  if (!frame_ || !item || kind != kind_my_videos) return;
  std::lock_guard<std::recursive_mutex> hold(frame_->my_videos_lock);
  my_video_row row;
  row.id = item->id;
  row.image = item->image;
  frame_->ShowPublishedVideo(row);
}

void my_videos_view::error(const exception_base& e) { report_error(e, "my_videos_view::error--->"); }

// A page that failed ends the loading with the balloon; the list may ask for
// the page again (its tab, or a scroll). Nothing shows when the list started
// over since.
void my_videos_view::page_failed(const exception_base& e, int kind) {
  view_frame::list which;
  if (!frame_ || !view_frame::my_videos_list(kind, which)) {
    report_error(e, "my_videos_view::error--->");
    return;
  }
  const unsigned generation = frame_->generation(which);
  const exception_param* param = error_param(e);
  std::wstring text;
  if (param) {
    BOOST_LOG_SEV(log::instance(), log::error) << "my_videos_view::error--->" << param->message << ", code "
                                               << param->code;
    error_text(param->code, text);
  }
  frame_->post_call([which, generation, has_text = param != nullptr, text](view_frame& f) {
    f.page_failed(which, generation, has_text, text);
  });
}

void my_videos_view::remove_video(const std::wstring& id) {
  if (frame_) frame_->post_call([id](view_frame& f) { f.RemoveRowByKey(L"yifabu_listboxex", id); });
}

// ---- my messages -----------------------------------------------------------

std::wstring my_message_view::comment_document(const std::vector<record>& records) {
  icontents_xml::IContents document;
  for (const record& r : records) {
    const auto* comment = dynamic_cast<const content*>(r.get());
    if (!comment) continue;
    const bool activity = comment->image.find(L"activity") != std::wstring::npos;
    document.icontent().push_back(icontents_xml::Icontent(
        comment->uname + wide_to_utf8(ui_text[commented_my]), comment->topic_title, comment->pubdate,
        comment->text, wide_to_utf8(ui_text[activity ? activity_kind : video_kind])));
  }
  return utf8_to_wide(message_list_text(document));
}

void my_message_view::show_list(const std::vector<record>& records, int kind) {
  if (!frame_ || kind != kind_my_comments) return;
  std::wstring text;
  if (!records.empty()) {
    try {
      text = comment_document(records);
    } catch (const std::exception& e) {
      BOOST_LOG_SEV(log::instance(), log::error) << "my_message_view::show_list--->" << e.what();
      return;
    }
  }
  // Comments read for a comment page the comments started over since are
  // not given to the fresh page.
  frame_->post_call([text, clear = !records.empty(),
                     generation = frame_->generation(view_frame::list::comments)](view_frame& f) {
    if (generation != f.generation(view_frame::list::comments)) return;
    if (clear) f.ClearMessages();
    f.LoadComments(text);
  });
}

void my_message_view::load_data(const std::wstring& text, platform::web::web_view* page) {
  BOOST_LOG_SEV(log::instance(), log::debug) << "my_message_view::load_data--->" << text.size() << " characters";
  const auto hand_over = [this, text, page] {
    web_page_.AttachDocument(page);
    web_page_.CallScript("loadData", text);
  };
  // A script of the page's may be running, its result awaited in a nested
  // loop where this posted call runs: the page would refuse loadData and
  // the comments be lost, so they go once it has ended.
  if (page)
    page->when_free(hand_over);
  else
    hand_over();
}

void my_message_view::show_item(const record& item, int) {
  const auto* counts = dynamic_cast<const message_counts*>(item.get());
  if (!frame_ || !counts) return;
  frame_->SetLabelText(L"xitongxiaoxi_count", ui_text[total_word] + std::to_wstring(counts->total) +
                                                  (counts->total > 1 ? ui_text.plural_word() : ui_text[message_word]));
  frame_->SetLabelText(L"xitongxiaoxi_unread",
                       ui_text[including] + std::to_wstring(counts->unread) + ui_text[unread_words]);
}

void my_message_view::set_count(int count) {
  if (frame_) frame_->SetLabelText(L"wodexiaoxi_count", std::to_wstring(count));
}

void my_message_view::error(const exception_base& e) { report_error(e, "my_message_view::error--->"); }

}  // namespace qel
