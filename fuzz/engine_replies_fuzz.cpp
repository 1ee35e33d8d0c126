// The transfer site's replies as the engine's workers read them, on one body:
// the MD5 check (root/data), the upload request and the part upload (Result),
// and the video address with its three lists of items.
#include "engine/reply_xml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void read_items(const tarvex::ReplyXml& reply, const std::string& path) {
  for (const platform::xml::element& item : reply.Select(path)) {
    if (const platform::xml::element url = item.first_child("url")) url.text();
    if (const platform::xml::element duration = item.first_child("duration"))
      (void)std::atoi(duration.text().c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tarvex::ReplyXml reply(reinterpret_cast<const char*>(data), static_cast<int>(size));
  std::string text;
  std::string error;

  // MD5 check.
  reply.Find("root/data/NecessaryUpload", text);
  reply.Find("root/data/repeatVideoId", text);

  // Upload request and part upload.
  if (reply.Find("Result/Status", text)) (void)std::atoi(text.c_str());
  ReplyErrorText(reply, "Result/Error/Id", "Result/Error/Description", error);
  reply.Find("Result/IP", text);
  reply.Find("Result/Port", text);
  reply.Find("Result/Progress", text);

  // Video address.
  read_items(reply, "root/data/videoList/videoListSD/item");
  read_items(reply, "root/data/videoList/videoListHD/item");
  read_items(reply, "root/data/videoList/videoList/item");
  reply.Find("root/data/title", text);
  ReplyErrorText(reply, "root/code", "root/msg", error);
  return 0;
}
