// The XML library's side of the layer: its one-time start, and texts between
// UTF-8 and its UTF-16 strings (through the code-page helpers, never a cast).
//
// Thread safety: any thread may call these.
#pragma once

#include <string>

namespace platform {
namespace xml {

// Starts the XML library once per process; later calls do nothing. It is never
// ended, since documents may live until the process ends.
void ensure_xml_library();

std::u16string to_xml(const std::string& utf8);
std::string from_xml(const char16_t* text);

}  // namespace xml
}  // namespace platform
