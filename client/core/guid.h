// qel::make_guid_string: a new random identifier (a version-4 UUID from
// Boost.Uuid's random generator) as 32 upper-case hexadecimal digits without
// separators, such as "0F3A9C2E5B7D41E6A8C09D1B2E3F4A5B": the ID of a new
// transfer task.
//
// Thread safety: any thread; each call uses a generator of its own.
#pragma once

#include <string>

namespace qel {

std::wstring make_guid_string();

}  // namespace qel
