// CMainFrame and the site's protocol links: a link from the command line or
// from a second copy adds the download of its video; the add-download
// dialog adds by video id or by media address.
#include "client/ui/frame/main_frame.h"

#include "client/controllers/config_controler.h"
#include "client/core/guid.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/transfer/download_controler.h"

#include <boost/regex.hpp>

#include <algorithm>

namespace {

constexpr std::size_t already_downloaded_text = 104;  // "该文件已下载过"

// The scheme, the video id (group 2), the bar and whatever the page put
// after it; searched for anywhere in the text.
const boost::wregex& link_pattern() {
  static const boost::wregex pattern(
      L"(zavik://)([0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12})([|])(.*)");
  return pattern;
}

void log_default(const std::string& text) { BOOST_LOG(qel::log::instance()) << text; }
void log_error(const std::string& text) { BOOST_LOG_SEV(qel::log::instance(), qel::log::error) << text; }

// The download folder as a row shows it: without a trailing separator.
std::wstring row_folder(std::wstring folder) {
  if (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  return folder;
}

// The last path element of an address: the text after its last slash.
std::wstring last_element(const std::wstring& address) {
  const std::size_t slash = address.rfind(L'/');
  return slash == std::wstring::npos ? address : address.substr(slash + 1);
}

// Hands the video to the download controller, which queues its task; false
// (logged) when there is none or it refused.
bool queue_download(qel::download_controler* downloads, const qel::view::down_video& video, const char* where) {
  if (!downloads) {
    log_error(std::string(where) + "--->no download controller");
    return false;
  }
  std::vector<qel::view::down_video> videos{video};
  try {
    downloads->add_tasks(videos);
  } catch (const std::exception& e) {
    log_error(std::string(where) + "--->the task cannot be added: " + e.what());
    return false;
  }
  return true;
}

// A new downloading record (stage 1, waiting) kept in `records`, and the row
// record that stands for it.
qel::task_row new_downloading_row(std::vector<std::shared_ptr<qel::view::down_video>>& records,
                                  const std::wstring& id, const std::wstring& title) {
  auto record = std::make_shared<qel::view::down_video>();
  record->id = id;
  record->title = title;
  record->state = 1;
  records.push_back(record);
  qel::task_row row;
  row.id = id;
  row.title = title;
  row.state = 1;
  row.data = reinterpret_cast<std::uintptr_t>(record.get());
  return row;
}

}  // namespace

int CMainFrame::OnCopyData(const std::wstring& text) {
  boost::wsmatch found;
  if (!boost::regex_search(text, found, link_pattern())) return 0;
  const std::wstring id = found[2].str();
  // Leaving, the web-API client is released: a link adds nothing.
  if (leaving_) {
    log_error("CMainFrame::OnCopyData--->leaving: the link of the video " + qel::wide_to_utf8(id) + " is refused");
    return 1;
  }
  log_default("CMainFrame::OnCopyData--->link of the video " + qel::wide_to_utf8(id));
  if (!signed_in_) {
    // The sign-in dialog is open already (the user's, or an earlier
    // link's): the link waits for its end rather than being lost.
    if (login_.handle()) {
      if (std::find(links_awaiting_sign_in_.begin(), links_awaiting_sign_in_.end(), id) ==
          links_awaiting_sign_in_.end())
        links_awaiting_sign_in_.push_back(id);
      log_default("CMainFrame::OnCopyData--->the sign-in dialog is open: the link waits for it");
      return 1;
    }
    ShowLogin();
    if (!signed_in_) {
      log_default("CMainFrame::OnCopyData--->not signed in: the link is dropped");
      return 1;
    }
  }
  AddDownloadByUuid(id);
  return 1;
}

bool CMainFrame::IsDownloadListed(const std::wstring& video_id) const {
  auto same = [&](const std::shared_ptr<qel::view::down_video>& r) { return r && r->id == video_id; };
  return std::any_of(downloading_records_.begin(), downloading_records_.end(), same) ||
         std::any_of(downloaded_records_.begin(), downloaded_records_.end(), same);
}

void CMainFrame::AddDownloadByUuid(const std::wstring& video_id) {
  if (IsDownloadListed(video_id)) {
    // A link that comes again while its prompt is open adds no second one.
    if (listed_prompt_open_) return;
    listed_prompt_open_ = true;
    PromptText(qel::ui_text[already_downloaded_text]);
    listed_prompt_open_ = false;
    return;
  }
  qel::view::down_video video;
  video.id = video_id;
  if (!queue_download(downloads_.get(), video, "CMainFrame::AddDownloadByUuid")) return;

  qel::task_row row = new_downloading_row(downloading_records_, video_id, L"");
  // The queued task stays whatever the title query gives: a reply that does
  // not parse leaves the row without title and quality.
  try {
    downloads_->query_download_info(video_id, row.title, row.quality);
  } catch (const std::exception& e) {
    log_error("CMainFrame::AddDownloadByUuid--->no title for " + qel::wide_to_utf8(video_id) + ": " + e.what());
    row.title.clear();
    row.quality.clear();
  }
  // The row's folder text (its file-name column): where the video goes.
  if (config_) row.file_name = row_folder(config_->path);
  log_default("CMainFrame::AddDownloadByUuid--->row " + qel::wide_to_utf8(video_id) + ": \"" +
              qel::wide_to_utf8(row.title) + "\" " + qel::wide_to_utf8(row.quality) + " \"" +
              qel::wide_to_utf8(row.file_name) + "\"");
  AddDownloadingRow(row);
  downloads_finished = false;
}

void CMainFrame::AddDownloadByAddress(const std::wstring& address) {
  qel::view::down_video video;
  video.id = qel::make_guid_string();
  video.image = address;  // the task's video address
  if (!queue_download(downloads_.get(), video, "CMainFrame::AddDownloadByAddress")) return;

  AddDownloadingRow(new_downloading_row(downloading_records_, video.id, last_element(address)));
  downloads_finished = false;
}
