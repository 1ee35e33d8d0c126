// qel::startup: the first step of the client's start.
//
// Makes the program's folder the current folder, so that relative names such
// as "urlconfig.xml" and "Skin.ini" refer to it, and initialises the XML parser.
//
// Thread safety: call once, on the UI thread, before any other thread exists.
#pragma once

namespace qel {

void startup();

}  // namespace qel
