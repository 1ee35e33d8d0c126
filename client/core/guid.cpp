/*
 * Writes the 16 bytes of a fresh random UUID as text, high half of each byte first: 0x3F becomes
 * "3F".
 */
#include "client/core/guid.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>

#include <cstdint>

namespace qel {

std::wstring make_guid_string() {
  static const wchar_t digits[] = L"0123456789ABCDEF";
  const boost::uuids::uuid id = boost::uuids::random_generator()();
  std::wstring text;
  text.reserve(2 * id.size());
  for (const std::uint8_t byte : id) {
    text += digits[byte >> 4];
    text += digits[byte & 0x0F];
  }
  return text;
}

}  // namespace qel
