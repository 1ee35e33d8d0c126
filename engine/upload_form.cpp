/*
 * Prepares file names and values for the fields of a form POST.
 */
#include "engine/upload_form.h"

#include "engine/text.h"

namespace tarvex {

void SplitFileName(const std::string& path, std::string& name, std::string& extension) {
  const std::string::size_type slash = path.find_last_of('/');
  const std::string whole = slash == std::string::npos ? path : path.substr(slash + 1);
  // Only the last dot counts: "/a/b.tar.gz" gives "b.tar" and "gz", ".profile" gives an empty name
  // and "profile", and "b." gives an empty extension rather than "none".
  const std::string::size_type dot = whole.find_last_of('.');
  if (dot == std::string::npos) {
    name = whole;
    extension = "none";
  } else {
    name = whole.substr(0, dot);
    extension = whole.substr(dot + 1);
  }
}

std::string FormEncode(const std::string& value) {
  std::string encoded;
  // The worst case, where each byte turns into a three-character escape.
  encoded.reserve(value.size() * 3);
  for (const char c : value) {
    // Plain char may be signed, which would make bytes from 0x80 up negative.
    const unsigned char byte = static_cast<unsigned char>(c);
    const bool keep = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                      (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '~';
    if (keep) {
      encoded += c;
    } else if (byte == ' ') {
      encoded += '+';
    } else {
      AppendPercentEscape(encoded, byte);
    }
  }
  return encoded;
}

}  // namespace tarvex
