// qel::update_parser: the reply of the update check, read in the constructor:
// the newest version, the installer's address and MD5, a message and the
// upgrade code.
//
// A reply that is not XML, or XML whose top element is not "root", throws
// qel::reply_form_error (reply_frame.h), so that the update check can tell a
// broken reply from a refusal. Within a "root" document, what could not be
// read keeps its initial value (status false, appVersion 0.0, upgrade -1,
// texts empty); a false status or a reply without "data" reads nothing
// further.
//
// "appVersion" is read with the point as decimal separator whatever the
// user's locale: the site writes it so, and reading "2.001" as 2001 under a
// comma-decimal locale would compare a wrong version.
//
// Thread safety: built on one thread and only read afterwards.
#pragma once

#include <cstdint>
#include <string>

namespace qel {

class update_parser {
 public:
  // Throws qel::reply_form_error for a reply of another form.
  explicit update_parser(const std::string& reply);
  virtual ~update_parser() = default;

  bool status = false;
  float appVersion = 0.0f;
  std::wstring upgradeUrl;
  std::wstring message;
  std::int32_t upgrade = -1;
  std::wstring md5;
};

}  // namespace qel
