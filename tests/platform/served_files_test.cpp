// What a web view's own scheme serves, on real files and links in a temp
// folder: the page folder's files and the listed files, and nothing else.
#include "platform/log/log.h"
#include "platform/web/served_files.h"
#include "platform/web/web_view_double.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using platform::web::served_files;

// Collects log lines for the test of refusals. It is shared by the whole program, so that test
// clears it before it installs the sink.
std::vector<std::string> logged;
void keep(platform::log_level, const std::string& text) { logged.push_back(text); }

// Builds a small tree anew for each test: a page folder, a folder of parts and a secret file
// outside both, with links that cross these borders. `files` starts out serving the page folder
// and four listed paths, two of which are no regular files.
class ServedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resolved paths come back with links followed, so the root is made canonical too; a temp
    // folder reached through a link would otherwise differ from the expected paths.
    root = fs::canonical(qel_test::fresh_dir("served"));
    page = root / "player";
    // The blank and the ampersand force percent-encoding in file addresses.
    parts = root / "parts a&b";
    fs::create_directories(page / "lang");
    fs::create_directories(parts / "folder");
    qel_test::write_file(page / "player.html", "<html></html>");
    qel_test::write_file(page / "lang" / "en.xml", "<x/>");
    qel_test::write_file(root / "secret.txt", "secret");
    qel_test::write_file(parts / "a b.mp4", "a");
    qel_test::write_file(parts / "b.webm", "b");
    qel_test::write_file(parts / "other.mp4", "other");
    fs::create_symlink(root / "secret.txt", page / "out.txt");       // leaves the page folder
    fs::create_symlink(page / "player.html", page / "again.html");  // stays inside
    fs::create_symlink(parts / "a b.mp4", root / "link.mp4");       // a listed file by another name
    files.set_folder(page);
    // A folder and a missing file are listed as well, to show that being on the list is not enough
    // to be served.
    files.set_files({parts / "a b.mp4", parts / "b.webm", parts / "folder", root / "missing.mp4"});
  }

  fs::path root, page, parts;
  // The mixed case is deliberate: addresses come out with the scheme in lower case.
  served_files files{"OrvanePlayer"};
};

TEST_F(ServedFiles, AddressesNameWhatTheyServe) {
  EXPECT_EQ("orvaneplayer://local/page/player.html", files.page_address("player.html"));
  EXPECT_EQ(page / "player.html", files.resolve(files.page_address("player.html")));
  EXPECT_EQ(parts / "a b.mp4", files.resolve(files.file_address(parts / "a b.mp4")));
  // Encoding works within each step of the path: blank becomes %20 and & becomes %26, while the
  // slashes stay as they are.
  EXPECT_NE(std::string::npos, files.file_address(parts / "a b.mp4").find("parts%20a%26b/a%20b.mp4"));
}

TEST_F(ServedFiles, OnlyThePageFolderAndTheListedFilesAreServed) {
  const std::string p = "orvaneplayer://local/page/";
  // The root begins with a slash, so a file address is this prefix followed by the file's absolute
  // path.
  const std::string f = "orvaneplayer://local/file" + root.string();
  struct row {
    std::string url;
    std::optional<fs::path> served;
  };
  // Rows for the page folder come first, then the listed files, then foreign addresses. Escapes
  // are decoded before the path is judged: lang%2F..%2F..%2Fsecret.txt is lang/../../secret.txt,
  // which climbs from player to the root and its secret. Dot steps are refused even where they
  // would stay inside, as in ./player.html, while a doubled slash counts as one. A query or
  // fragment is ignored, and scheme and host match in either case.
  const std::vector<row> rows = {
      {p + "player.html", page / "player.html"},
      {p + "lang/en.xml", page / "lang" / "en.xml"},
      {p + "player.html?x=1#top", page / "player.html"},
      {"ORVANEPLAYER://LOCAL/page/player.html", page / "player.html"},
      {p + "again.html", page / "player.html"},  // a link that stays inside
      {p + "out.txt", std::nullopt},             // a link out of the folder
      {p + "../secret.txt", std::nullopt},
      {p + "lang/../../secret.txt", std::nullopt},
      {p + "%2e%2e/secret.txt", std::nullopt},
      {p + "lang%2F..%2F..%2Fsecret.txt", std::nullopt},
      {p + "./player.html", std::nullopt},
      {p + "lang//en.xml", page / "lang" / "en.xml"},
      {p + "lang", std::nullopt},  // a folder
      {p, std::nullopt},
      {p + "missing.html", std::nullopt},
      {p + "player.html%00.png", std::nullopt},
      {p + "player%zz.html", std::nullopt},
      {p + "player.html%2", std::nullopt},
      {p + root.string() + "/secret.txt", std::nullopt},  // an absolute path is a step below the folder
      {f + "/parts%20a%26b/a%20b.mp4", parts / "a b.mp4"},
      {f + "/parts%20a%26b/b.webm", parts / "b.webm"},
      {f + "/link.mp4", parts / "a b.mp4"},  // a link to a listed file is that file
      {f + "/parts%20a%26b//b.webm", parts / "b.webm"},  // a folder and "/" joined
      {f + "/parts%20a%26b/other.mp4", std::nullopt},
      {f + "/secret.txt", std::nullopt},
      {f + "/parts%20a%26b/../secret.txt", std::nullopt},
      {f + "/parts%20a%26b/folder", std::nullopt},
      {f + "/missing.mp4", std::nullopt},
      {"orvaneplayer://local/file", std::nullopt},
      {"orvaneplayer://local/file/etc/passwd", std::nullopt},
      {"orvaneplayer://local/other/player.html", std::nullopt},
      {"orvaneplayer://elsewhere/page/player.html", std::nullopt},
      {"orvaneplayer:player.html", std::nullopt},
      {"file://" + (page / "player.html").string(), std::nullopt},
      {"http://local/page/player.html", std::nullopt},
      {"", std::nullopt},
  };
  for (const row& r : rows) EXPECT_EQ(r.served, files.resolve(r.url)) << r.url;

  // A refusal says what was asked and why.
  logged.clear();
  // Installed after the table has run, so its many refusals are not collected, and taken out again
  // before the result is compared.
  platform::set_log_sink(keep);
  files.resolve(p + "out.txt");
  files.resolve(f + "/secret.txt");
  platform::set_log_sink(nullptr);
  EXPECT_EQ((std::vector<std::string>{"web view: refused " + p + "out.txt: a link out of the page folder",
                                      "web view: refused " + f + "/secret.txt: not a file of the list"}),
            logged);
}

TEST_F(ServedFiles, NothingBeforeAFolderAndFilesAreSetAndAfterTheyChange) {
  served_files empty("orvaneplayer");
  // Addresses can be built before a folder or list is set; it is resolve that refuses them.
  EXPECT_FALSE(empty.resolve(empty.page_address("player.html")));
  EXPECT_FALSE(empty.resolve(empty.file_address(parts / "b.webm")));

  // The new list replaces the one from SetUp instead of adding to it, so b.webm is no longer
  // served.
  files.set_files({parts / "other.mp4"});
  EXPECT_FALSE(files.resolve(files.file_address(parts / "b.webm")));
  EXPECT_EQ(parts / "other.mp4", files.resolve(files.file_address(parts / "other.mp4")));
}

TEST_F(ServedFiles, AViewServesOnlyWhileItIsGivenFiles) {
  platform::web::web_view_double view;
  const std::string url = files.page_address("player.html");
  EXPECT_FALSE(view.served_file(url));
  // The view is handed a pointer to the fixture's object, which outlives this local view. A null
  // pointer ends the serving, and the same address is then refused again.
  view.serve(&files);
  EXPECT_EQ(page / "player.html", view.served_file(url));
  view.serve(nullptr);
  EXPECT_FALSE(view.served_file(url));
}

}  // namespace
