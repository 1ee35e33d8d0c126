// qel::fix_xml_string: gives a web-API reply the root name its generated binding
// expects. The site wraps every reply in "root"; the user-information binding
// reads "userinfo", the download-information binding "downvideoinfo".
//
// Only the top element's own tags are renamed: its start tag (the first tag
// after the declaration, comments and document type) and its end tag (the last
// "</root>"). The same letters anywhere else, in an address such as
// ".../root/a.jpg" for instance, are left alone. A reply whose top element is
// not named as expected comes back unchanged, so the binding that reads it
// fails with its unexpected-element error.
//
// Thread safety: keeps no state; any thread may call it.
#pragma once

#include <string>

namespace qel {

class fix_xml_string {
 public:
  virtual ~fix_xml_string() = default;

  // The reply (up to its first NUL) with its root "root" renamed.
  std::string userinfo(const char* reply) const;
  std::string downvideoinfo(const char* reply) const;

  // The reply with its top element renamed from `old_name` to `new_name`.
  std::string replace_root(const char* reply, const std::string& old_name, const std::string& new_name) const;
};

}  // namespace qel
