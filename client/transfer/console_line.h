// qel::console_line: the transfer controllers' lines of the engine's texts on
// standard output.
//
// Written as narrow UTF-8, the system's narrow encoding: a wide write would fix
// stdout's orientation, after which every narrow write of the process would be
// lost, or be lost itself.
//
// Thread safety: any thread; lines of two threads never mix.
#pragma once

#include <string>

namespace qel {

void console_line(const std::wstring& text);

}  // namespace qel
