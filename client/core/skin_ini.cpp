/*
 * Chooses the start-up skin from the name stored in Skin.ini. choose_skin reads the name, stores
 * the Chinese one when nothing could be read, switches the text table for English, and only then
 * looks up the skin's config path in that table.
 */
#include "client/core/skin_ini.h"

#include "client/core/files.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "platform/files/replace_file.h"
#include "platform/folders/folders.h"

#include <cerrno>
#include <cstring>

namespace qel {

namespace {

const wchar_t* const chinese_skin = L"ChineseSkin";
const wchar_t* const english_skin = L"EnglishSkin";
const std::size_t skin_config_entry = 75;  // "\VelmoraSkin\config.xml" or "\Skin_EN\config.xml"

std::wstring skin_ini(const std::wstring& folder) {
  return platform::from_path(platform::to_path(folder) / "Skin.ini");
}

}  // namespace

// The whole content counts as the name and is compared exactly, so even a trailing newline makes
// it an unknown skin.
std::wstring read_skin_name(const std::wstring& folder) { return utf8_to_wide(read_file(skin_ini(folder))); }

bool write_skin_name(const std::wstring& folder, const std::wstring& name) {
  const std::string file = platform::to_path(skin_ini(folder)).string();
  if (platform::replace_file(file, wide_to_utf8(name), 0644)) return true;
  BOOST_LOG_SEV(log::instance(), log::error)
      << "write_skin_name--->cannot write " << file << ": " << std::strerror(errno);
  return false;
}

skin_choice choose_skin(const std::wstring& data_folder) {
  skin_choice choice;
  choice.name = read_skin_name(data_folder);
  bool chinese = choice.name == chinese_skin;
  if (choice.name.empty()) {
    write_skin_name(data_folder, chinese_skin);  // a failed write is logged and ignored
    // Read back from the file, so after a failed write the name can stay empty although the
    // Chinese skin is chosen.
    choice.name = read_skin_name(data_folder);
    chinese = true;
  }
  const bool english = choice.name == english_skin;
  // Must precede the ui_text lookup below, because the config path differs between the languages.
  if (english) use_english_texts();
  choice.known = chinese || english;
  // An unknown name gets the program folder itself as its path, so callers need to check `known`
  // before treating config as a file.
  choice.config = choice.known ? program_relative(ui_text[skin_config_entry]) : platform::program_folder();
  BOOST_LOG(log::instance()) << "choose_skin--->Skin.ini: \"" << wide_to_utf8(choice.name) << "\", skin "
                             << choice.config.string();
  return choice;
}

}  // namespace qel
