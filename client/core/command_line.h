// qel::command_line_link: the protocol link the client was started with.
//
// The desktop starts the client with the link as its only argument. The link
// is taken only when the command line holds exactly two items, the program
// and one argument; with none, or with two or more arguments, there is no
// link. The program leaves its own options (the tour's) out of `items`.
//
// Thread safety: reentrant.
#pragma once

#include <string>
#include <vector>

namespace qel {

// items: the program's name, then its arguments, as UTF-8.
std::wstring command_line_link(const std::vector<std::string>& items);

}  // namespace qel
