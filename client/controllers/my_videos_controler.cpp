/*
 * Page queries go through the base's request queue, while changes and deletions are sent at once
 * by __post on the caller's thread and judged by change_succeeded. Pages of the full list fill
 * known_, which published_video reads, update_video refreshes and delete_video prunes. known_lock_
 * guards that map because pages arrive on the request thread.
 */
#include "client/controllers/my_videos_controler.h"

#include "client/core/cache_folder.h"
#include "client/controllers/user.h"
#include "client/core/errors.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/core/url_encode.h"
#include "client/records/status_text.h"
#include "client/webapi/http_session.h"
#include "client/webapi/reply_frame.h"
#include "client/webapi/url_parser.h"
#include "platform/codepage/utf16.h"

#include <boost/make_shared.hpp>

namespace qel {

namespace x = xercesc;

namespace {

const wchar_t* const all_folder = L"myvideo";

// Whether the site's reply to a change says it succeeded: its status element
// (the top element or the first one inside) when it has one, else the word
// "success" anywhere in it.
bool change_succeeded(const std::string& reply) {
  // Kept apart from succeeded so that a status element reporting failure is final, even when the
  // word "success" occurs elsewhere in the reply.
  bool has_status = false;
  bool succeeded = false;
  read_reply(reply, [&](const x::DOMElement& root, x::DOMImplementation&) {
    const x::DOMNode* status =
        platform::utf16_to_wide(root.getTagName()) == L"status" ? &root : find_first_element(&root, L"status");
    if (!status) return;
    has_status = true;
    is_success_status(platform::utf16_to_wide(status->getTextContent()), succeeded);
  });
  return has_status ? succeeded : reply.find("success") != std::string::npos;
}

// The privacy values the upload editor offers; anything else is not sent.
bool known_privacy(const std::wstring& privacy) {
  return privacy == L"public" || privacy == L"friend_only" || privacy == L"self_only";
}

}  // namespace

// signed_in must stay alive and non-null for as long as update_video or delete_video may be
// called; the page queries take their user as a parameter instead.
my_videos_controler::my_videos_controler(server* server, view* view, user* signed_in)
    : list_controler(server, view), user_(signed_in) {
  add_list(all_, view::kind_my_videos, all_folder);
  add_list(pending_, view::kind_my_videos_pending, std::wstring());
  add_list(rejected_, view::kind_my_videos_rejected, std::wstring());
}

bool my_videos_controler::query_my_videos(const user& signed_in, int kind) {
  const struct {
    int kind;
    video_list* list;
    const wchar_t* approval;
  } lists[] = {{view::kind_my_videos, &all_, L""},
               {view::kind_my_videos_pending, &pending_, L"&approve_status=none"},
               {view::kind_my_videos_rejected, &rejected_, L"&approve_status=rejected"}};
  // The row's approval text goes in front of the token: kind 9 sends
  // "&approve_status=none&access_token=...", kind 8 adds no filter. An unknown kind matches no row
  // and ends in false without a request.
  for (const auto& wanted : lists) {
    if (wanted.kind != kind) continue;
    return ask_next_page(*wanted.list, CUrlParser::instance()->myvideo_url(),
                         std::wstring(L"client_id=9719575656&format=xml") + wanted.approval + L"&access_token=" +
                             signed_in.access_token);
  }
  return false;
}

void my_videos_controler::clear_cache() {
  // The folder is emptied at most once per run, so later calls reset the lists and known_ but
  // leave the downloaded pictures on disk.
  empty_cache_folder_once(all_folder);
  all_.reset();
  pending_.reset();
  rejected_.reset();
  std::lock_guard<std::mutex> hold(known_lock_);
  known_.clear();
}

boost::shared_ptr<const view::up_video> my_videos_controler::published_video(const std::wstring& id) const {
  std::lock_guard<std::mutex> hold(known_lock_);
  const auto found = known_.find(id);
  return found == known_.end() ? boost::shared_ptr<const view::up_video>() : found->second;
}

void my_videos_controler::on_results(command* from) {
  // The records are stored before the base shows the page, so a row the view displays can already
  // be looked up with published_video. The lock ends with this block: the view may call
  // published_video while it is being filled, and the mutex is not recursive.
  if (from == &all_) {
    const auto page = all_.results();
    std::lock_guard<std::mutex> hold(known_lock_);
    for (const auto& r : page)
      if (r) known_[r->id] = boost::make_shared<const view::up_video>(*r);
  }
  list_controler::on_results(from);
  if (from == &pending_)
    rejected_.clear_pending();
  else if (from == &rejected_)
    pending_.clear_pending();
}

bool my_videos_controler::update_video(const view::up_video& video) {
  // Title, description and tags are URL-encoded so that an & or = typed by the user does not start
  // another form field. A category of 0 counts as not set: 12 goes out as category_id=12, 0 as
  // category_id=105. A privacy value outside the known three is sent as "public".
  const std::wstring body =
      L"client_id=9719575656&format=xml&title=" + url_encode(video.title) + L"&access_token=" +
      url_encode(user_->access_token) + L"&description=" + url_encode(video.description) + L"&category_id=" +
      std::to_wstring(video.categoryid != 0 ? video.categoryid : 105) + L"&tags=" +
      (video.tags.empty() ? std::wstring(L"mytags") : url_encode(video.tags)) + L"&uuid=" + video.id +
      L"&user_id=" + url_encode(user_->user_id) + L"&privacy_setting=" +
      (known_privacy(video.privacy) ? video.privacy : std::wstring(L"public")) + L"&is_original=" +
      std::to_wstring(video.isoriginal);
  if (!change_succeeded(__post(L"/manage/updateVideo?", body))) return false;
  // The next edit starts from what the site now holds, not from the page
  // that listed the video before.
  std::lock_guard<std::mutex> hold(known_lock_);
  // Only pages of the full list create entries; a video that is not in known_ is changed on the
  // site but not added here.
  const auto known = known_.find(video.id);
  if (known != known_.end()) known->second = boost::make_shared<const view::up_video>(video);
  return true;
}

void my_videos_controler::delete_video(const view::up_video& video) {
  const std::string reply =
      __post(L"/manage/delVideo?", L"client_id=9719575656&action=uploadVideoComplete&format=xml&uuid=" + video.id +
                                       L"&access_token=" + user_->access_token);
  // A refusal returns before any local state is touched, so the lists, known_ and the view's row
  // keep showing the video.
  if (!change_succeeded(reply)) {
    BOOST_LOG(log::instance()) << "my_videos_controler::delete_video--->视频删除出错,原因" << "\n" << reply;
    return;
  }
  // The site's pages moved up: each list asks again for the page the first
  // video not yet shown moved onto. A picture chain that was fetching the
  // video's picture goes on with the next one.
  for (video_list* list : {&all_, &pending_, &rejected_})
    if (list->record_removed(video.id)) fetch_next_image(list);
  {
    // The braces release the lock before the view is called below, so its row removal may use
    // published_video without a deadlock.
    std::lock_guard<std::mutex> hold(known_lock_);
    known_.erase(video.id);
  }
  if (video_row_remover* rows = view_ ? row_remover_of(view_) : nullptr) rows->remove_video(video.id);
}

std::size_t my_videos_controler::delete_videos(const std::vector<boost::shared_ptr<const view::up_video>>& videos) {
  for (const auto& video : videos)
    if (video) delete_video(*video);
  // This is the number of entries passed in, null and refused ones included, and not the number of
  // videos deleted.
  return videos.size();
}

std::string my_videos_controler::__post(const std::wstring& path, const std::wstring& body) {
  // The local shared pointer keeps the session alive until the request returns, even if the server
  // lets go of its own.
  const boost::shared_ptr<http_session> session = server_->http();
  if (!session) QEL_THROW(io_error, 0, "my_videos_controler--->没有HTTP会话");
  const boost::shared_array<char> reply =
      session->send_request(L"https://" + CUrlParser::instance()->signin_host() + path, body, L"POST");
  // The text is taken up to its first zero byte; a null reply becomes an empty string.
  return reply ? std::string(reply.get()) : std::string();
}

}  // namespace qel
