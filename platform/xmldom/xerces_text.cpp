#include "platform/xmldom/xerces_text.h"

#include "platform/codepage/codepage.h"
#include "platform/codepage/utf16.h"

#include <xercesc/util/PlatformUtils.hpp>

namespace platform {
namespace xml {

void ensure_xml_library() {
  // The library counts its starts, so this one never ends another user's.
  static const bool started = [] {
    xercesc::XMLPlatformUtils::Initialize();
    return true;
  }();
  (void)started;
}

std::u16string to_xml(const std::string& utf8) { return wide_to_utf16(ansi_to_wide(utf8)); }

std::string from_xml(const char16_t* text) { return utf16_to_utf8(text); }

}  // namespace xml
}  // namespace platform
