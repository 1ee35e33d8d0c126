// The web view loader without a display: a module that is missing, or that
// is not a loadable object, gives no web view, at the first ask and later,
// and the log says which file and why.
#include "platform/log/log.h"
#include "platform/web/web_view_loader.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> logged;
void keep(platform::log_level, const std::string& text) { logged.push_back(text); }

TEST(WebViewLoader, AModuleThatCannotBeLoadedGivesNoWebViewAndSaysWhy) {
  const boost::filesystem::path folder = qel_test::fresh_dir("web_view_loader");
  const boost::filesystem::path missing = folder / "missing.so";
  const boost::filesystem::path text = folder / "text.so";
  qel_test::write_file(text, std::string(20, '#') + " a text where the module should be, longer than an ELF header\n");
  struct row {
    boost::filesystem::path file;
    std::string why;  // a part of dlerror's reason
  };
  for (const row& r : {row{missing, "No such file"}, row{text, "invalid ELF header"}}) {
    SCOPED_TRACE(r.file.string());
    platform::web::web_view_loader loader(r.file);
    logged.clear();
    platform::set_log_sink(keep);
    EXPECT_EQ(nullptr, loader.make());
    EXPECT_EQ(nullptr, loader.make());
    platform::set_log_sink(nullptr);
    ASSERT_EQ(1u, logged.size());  // tried once
    EXPECT_EQ(0u, logged[0].find("web view: the module " + r.file.string() + " cannot be loaded: ")) << logged[0];
    EXPECT_NE(std::string::npos, logged[0].find(r.why)) << logged[0];
  }
}

}  // namespace
