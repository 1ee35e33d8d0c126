/*
 * Parses a reply once on construction and answers path lookups from the parsed document, with
 * ReplyErrorText joining two such lookups into one error text.
 */
#include "engine/reply_xml.h"

namespace tarvex {

ReplyXml::ReplyXml(const char* bytes, int length) {
  if (bytes && length > 0) document_.load_string(std::string(bytes, static_cast<std::size_t>(length)));
}

bool ReplyXml::Find(const std::string& path, std::string& text) const {
  const std::vector<platform::xml::element> found = document_.select(path);
  if (found.empty()) return false;
  text = found.front().text();
  return true;
}

std::vector<platform::xml::element> ReplyXml::Select(const std::string& path) const {
  return document_.select(path);
}

bool ReplyErrorText(const ReplyXml& reply, const std::string& codePath,
                    const std::string& messagePath, std::string& text) {
  std::string code;
  if (!reply.Find(codePath, code)) return false;
  std::string message;
  // Code 12 with message Busy gives "12:Busy"; a message element with empty text still leaves the
  // colon.
  text = reply.Find(messagePath, message) ? code + ":" + message : code;
  return true;
}

}  // namespace tarvex
