/*
 * Gives each dialog test its surroundings and takes the skin and the desktop double away again
 * afterwards. The URL table is written by a relative name, so SetUp has to make the fresh folder
 * current first. A test may later swap the skin or rewrite the table, which starts from the site's
 * own text each time and so drops an earlier change.
 */
#include "tests/ui/dialogs/dialog_fixture.h"

#include "platform/winhttp/winhttp.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include <memory>

namespace qel_test {

void dialog_test::SetUp() {
  boost::filesystem::current_path(fresh_dir("program"));
  write_url_table();
  platform::winhttp::set_trusted_certificates(fakesite::ca_file());
  auto recording = std::make_unique<platform::desktop::desktop_double>();
  desktop = recording.get();
  platform::desktop::install(std::move(recording));
  use_skin("VelmoraSkin");
}

void dialog_test::TearDown() {
  qel::set_app_skin(0);
  if (skin) platform::skin::ReleaseStyle(skin);
  platform::desktop::install(nullptr);
}

void dialog_test::use_skin(const char* name) {
  if (skin) platform::skin::ReleaseStyle(skin);
  const auto config = boost::filesystem::path(QEL_PROGRAM_SKINS) / name / "config.xml";
  skin = platform::skin::LoadStyleW(config.wstring().c_str());
  ASSERT_NE(0u, skin) << name;
  qel::set_app_skin(skin);
}

void dialog_test::write_url_table(const std::string& attribute, const std::string& value) {
  std::string table = api.urlconfig();
  if (!attribute.empty()) {
    // The blank in front keeps the key from matching the tail of a longer attribute name.
    const std::string key = " " + attribute + "=\"";
    const std::size_t at = table.find(key);
    if (at == std::string::npos) {
      // 10 is the length of the opening bracket and the root's name, so the new attribute lands
      // before the blank that follows them.
      table.replace(table.find("<urlconfig ") + 10, 0, key + value + "\"");
    } else {
      const std::size_t start = at + key.size();
      table.replace(start, table.find('"', start) - start, value);
    }
  }
  write_file("urlconfig.xml", table);
}

}  // namespace qel_test
