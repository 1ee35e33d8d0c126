// qel::add_download_frame: the main frame as the add-download dialog sees
// it. The frame implements it; tests give a small double, so the dialog runs
// without the frame.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

namespace qel {

class add_download_frame {
 public:
  virtual ~add_download_frame() = default;

  // Adds the download of one of the site's videos by its id.
  virtual void AddDownloadByUuid(const std::wstring& video_id) = 0;
  // Adds the download of an address that is no video page of the site.
  virtual void AddDownloadByAddress(const std::wstring& address) = 0;
};

}  // namespace qel
