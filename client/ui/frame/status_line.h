// The main window's status line: how many downloads and uploads run and at
// what rates, in the language of qel::ui_text.
//
// Thread safety: any thread (reads the text table only).
#pragma once

#include <string>

namespace qel {

// "<d>个视频正在下载 下载速率：<rate> <u>个视频正在上传 上传速率：<rate>" (in
// English "<d> video(s) is/are downloading, download rate:<rate> ..."); a
// half whose count is 0 or less is left out, so no transfer gives "".
std::wstring status_line_text(int downloads, int uploads, const std::wstring& download_rate,
                              const std::wstring& upload_rate);

}  // namespace qel
