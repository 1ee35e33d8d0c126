// qel::startup: the first step of the client's start.
//
// Makes the program's folder the current folder, so that relative names such
// as "urlconfig.xml" refer to it, and initialises the XML parser. (Skin.ini
// lies in the data folder, not here: client/core/skin_ini.h.)
//
// Thread safety: call once, on the UI thread, before any other thread exists.
#pragma once

namespace qel {

void startup();

}  // namespace qel
