// Skin.ini: the skin (and with it the language) the client starts in.
//
// The file lies in the client's data folder and holds nothing but the skin's
// name, "ChineseSkin" or "EnglishSkin", without a line break; the tray
// menu's language commands write it and the choice takes effect at the next
// start. Names are compared exactly: any other text, "EnglishSkin" with a
// line break included, names no skin.
//
// choose_skin is the start-up's step: it reads the file (writing
// "ChineseSkin" first when the file is empty or missing), switches the text
// table to English for "EnglishSkin", and names the skin configuration to
// load: the program folder joined with the table's entry 75 for a known
// name, the bare program folder (which loads no skin) for any other.
//
// Thread safety: read and write may be called from any thread;
// choose_skin at start-up on the UI thread, before other threads read the
// text table.
#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace qel {

// Skin.ini's whole content as wide text; "" when the file cannot be read.
std::wstring read_skin_name(const std::wstring& folder);

// Replaces Skin.ini's content with `name`; false (logged) when it cannot.
bool write_skin_name(const std::wstring& folder, const std::wstring& name);

struct skin_choice {
  std::wstring name;                 // what Skin.ini holds after the step
  bool known = false;                // "ChineseSkin" or "EnglishSkin"
  boost::filesystem::path config;    // the configuration file to load
};

skin_choice choose_skin(const std::wstring& data_folder);

}  // namespace qel
