#include "client/ui/frame/status_line.h"

#include "client/core/ui_text.h"

namespace qel {

namespace {

const std::size_t downloading_text = 11;  // "个视频正在下载 下载速率："
const std::size_t uploading_text = 12;    // "个视频正在上传 上传速率："

// The English texts put the verb after the count; the Chinese ones carry it.
std::wstring half(int count, std::size_t entry, const std::wstring& rate) {
  std::wstring text = std::to_wstring(count);
  if (ui_text.language() == ui_text_table::english) text += count == 1 ? L" video is" : L" videos are";
  return text + ui_text[entry] + rate;
}

}  // namespace

std::wstring status_line_text(int downloads, int uploads, const std::wstring& download_rate,
                              const std::wstring& upload_rate) {
  std::wstring text;
  if (downloads > 0) text = half(downloads, downloading_text, download_rate);
  if (uploads > 0) {
    if (!text.empty()) text += L" ";
    text += half(uploads, uploading_text, upload_rate);
  }
  return text;
}

}  // namespace qel
