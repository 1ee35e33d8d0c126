// Self-update against the local site, with the data folder under a
// temporary folder whose name holds a blank: the update query, the replies
// that lead to a download or not, the check of the installer, the three
// starts of one update cycle with a script standing in for the installer,
// and a download cut short by the object's end.
#include "client/core/file_md5.h"
#include "client/controllers/update.h"
#include "tests/fakesite/web_api.h"
#include "tests/support/client_checks.h"
#include "tests/support/comma_locale.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <locale>
#include <set>
#include <string>
#include <thread>

namespace {

namespace fs = boost::filesystem;
using namespace std::chrono_literals;
using fakesite::web_api;

std::string md5_hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  static const char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += hex[digest[i] >> 4];
    text += hex[digest[i] & 15];
  }
  return text;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class Update : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path temp = qel_test::fresh_dir("temp with blank");
    setenv("TMPDIR", temp.string().c_str(), 1);
    data = temp / "Orvane";
    fs::create_directories(data);
    fs::current_path(qel_test::fresh_dir("program"));
    qel_test::write_file("urlconfig.xml", api.urlconfig());
    runs = qel_test::test_dir() / "installer runs";
    // Stands in for an installer: one line per run with its path, the
    // number of its arguments and the first one; a long comment gives the
    // body some length to cut.
    installer = "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$0\" \"$#\" \"$1\" >> '" + runs.string() + "'\n# " +
                std::string(2000, 'x') + "\n";
  }

  // The data folder's names, logs left out.
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(data)) {
      const std::string name = entry.path().filename().string();
      if (name != "logs" && entry.path().extension() != ".log") names.insert(name);
    }
    return names;
  }

  // Offers `version` at the installer's address with upgrade 2.
  void offer(const std::string& version, const std::string& md5) {
    api.set_update_reply(fakesite::reply::text(
        fakesite::update_document("success", version, api.file_url("setup.exe"), 2, md5)));
  }

  // One start's update step up to the end of its download.
  void check_and_download() {
    qel::update u;
    if (u.is_force() && u.has_new_version()) u.start_download();
    ASSERT_TRUE(u.wait_for_download(std::chrono::seconds(20)));
  }

  // The lines the installer script wrote, once `count` runs are in.
  std::string wait_for_runs(std::size_t count) {
    std::string text;
    for (int i = 0; i < 500; ++i) {
      text = qel_test::slurp(runs);
      if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= count) break;
      std::this_thread::sleep_for(10ms);
    }
    return text;
  }

  web_api api;
  fs::path data;
  fs::path runs;
  std::string installer;
};

TEST_F(Update, QueryBodyKeepsThePointUnderACommaDecimalLocale) {
  if (!qel_test::use_comma_decimal_locale()) GTEST_SKIP() << "localedef could not build a test locale";
  std::setlocale(LC_ALL, "");
  std::locale::global(std::locale(""));
  qel::update u;
  EXPECT_FALSE(u.is_force());  // the site's default reply: status false
  const auto queries = api.received(web_api::update_path);
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].method, "POST");
  EXPECT_EQ(queries[0].body, "format=xml&type=pc&version=2.000");
  EXPECT_EQ(queries[0].header_value("Content-type"), "application/x-www-form-urlencoded");
}

TEST_F(Update, OnlyARequiredNewerVerifiedInstallerIsKept) {
  const std::string url = api.file_url("setup.exe");
  const std::string md5 = md5_hex(installer);
  auto document = [&](const char* status, const char* version, int upgrade, const std::string& sum,
                      const std::string& address) {
    return fakesite::reply::text(fakesite::update_document(status, version, address, upgrade, sum));
  };
  fakesite::reply cut_with_length = fakesite::reply::text(installer);
  cut_with_length.cut_after = 1000;  // within the body
  fakesite::reply cut_without_length = cut_with_length;
  cut_without_length.frame = fakesite::reply::framing::close;

  const struct {
    const char* name;
    fakesite::reply update;
    fakesite::reply file;
    std::set<std::string> kept;
  } rows[] = {
      {"upgrade 2, 2.001", document("success", "2.001", 2, md5, url), fakesite::reply::text(installer),
       {"Orvane_2.001.exe"}},
      {"upgrade 2, 2.01", document("success", "2.01", 2, md5, url), fakesite::reply::text(installer),
       {"Orvane_2.010.exe"}},
      {"upper-case MD5", document("success", "2.001", 2, upper(md5), url), fakesite::reply::text(installer),
       {"Orvane_2.001.exe"}},
      {"upgrade 1", document("success", "2.001", 1, md5, url), fakesite::reply::text(installer), {}},
      {"upgrade 2, 2.0", document("success", "2.0", 2, md5, url), fakesite::reply::text(installer), {}},
      {"status false", document("false", "2.001", 2, md5, url), fakesite::reply::text(installer), {}},
      {"not XML", fakesite::reply::text("<html>busy</html"), fakesite::reply::text(installer), {}},
      {"wrong MD5", document("success", "2.001", 2, md5_hex("other"), url), fakesite::reply::text(installer), {}},
      {"no MD5", document("success", "2.001", 2, "", url), fakesite::reply::text(installer), {}},
      {"cut with a length", document("success", "2.001", 2, md5, url), cut_with_length, {}},
      {"cut without a length", document("success", "2.001", 2, md5, url), cut_without_length, {}},
      {"no such file", document("success", "2.001", 2, md5, api.file_url("missing.exe")),
       fakesite::reply::text(installer), {}},
      {"address ending in ..", document("success", "2.001", 2, md5, api.url("/files/..")),
       fakesite::reply::text(installer), {}},
      {"address ending in /", document("success", "2.001", 2, md5, api.url("/files/")),
       fakesite::reply::text(installer), {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (const std::string& name : files()) fs::remove_all(data / name);
    api.set_update_reply(row.update);
    api.set_file("setup.exe", row.file);
    check_and_download();
    EXPECT_EQ(row.kept, files());
    for (const std::string& name : row.kept) {
      EXPECT_EQ(installer, qel_test::slurp(data / name));
      EXPECT_EQ(fs::owner_all, fs::status(data / name).permissions());
    }
  }
  // Only the two addresses that name a file were asked for.
  for (const auto& request : api.http().requests())
    if (request.method == "GET") {
      EXPECT_TRUE(request.path == "/files/setup.exe" || request.path == "/files/missing.exe") << request.path;
    }
}

TEST_F(Update, ABrokenReplyIsLoggedAsAnError) {
  // The reply of another form leaves its line in the log, once per query; a
  // refusal (status false) is no failure and leaves none.
  const std::string line = "<error> - update::is_force-->exception";
  const auto count = [&line] {
    const std::string log = qel_test::client_log();
    std::size_t n = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  };
  const fakesite::reply replies[] = {
      fakesite::reply::text("<html>busy</html"),
      fakesite::reply::text("<?xml version=\"1.0\"?><html><body>502 Bad Gateway</body></html>"),
      fakesite::reply::text(fakesite::update_document("false", "2.001", api.file_url("setup.exe"), 2, "")),
  };
  const std::size_t expected[] = {1, 2, 2};
  for (std::size_t i = 0; i < 3; ++i) {
    api.set_update_reply(replies[i]);
    qel::update u;
    EXPECT_FALSE(u.is_force()) << i;
    EXPECT_FALSE(u.has_new_version()) << i;
    EXPECT_EQ(count(), expected[i]) << i;
  }
}

TEST_F(Update, NoServerMeansNoUpdate) {
  fs::current_path(qel_test::fresh_dir("program elsewhere"));
  std::string table = api.urlconfig();
  const std::string host = "sitehost=\"" + api.site_host() + "\"";
  table.replace(table.find(host), host.size(), "sitehost=\"127.0.0.1:" + std::to_string(fakesite::closed_port()) + "\"");
  qel_test::write_file("urlconfig.xml", table);
  qel::update u;
  EXPECT_FALSE(u.is_force());
  EXPECT_FALSE(u.has_new_version());
  EXPECT_NE(qel_test::client_log().find("SendRequest调用失败12029"), std::string::npos);
}

TEST_F(Update, OneCycleOverThreeStarts) {
  qel_test::write_file(data / "Orvane_2.000.exe", installer);
  for (const char* decoy : {"Orvane_2x001yexe", "Orvane_2.001.exe.part", "xOrvane_2.002.exe"}) {
    qel_test::write_file(data / decoy, installer);
    fs::permissions(data / decoy, fs::owner_all);
  }
  const std::set<std::string> decoys{"Orvane_2x001yexe", "Orvane_2.001.exe.part", "xOrvane_2.002.exe"};
  offer("2.001", md5_hex(installer));
  api.set_file("setup.exe", fakesite::reply::text(installer));

  {  // A: the running version's installer goes, the new one is fetched.
    qel::update u;
    u.remove_old_installers();
    EXPECT_FALSE(u.find_installer());
    EXPECT_TRUE(u.is_force());
    EXPECT_TRUE(u.has_new_version());
    u.start_download();
    ASSERT_TRUE(u.wait_for_download(std::chrono::seconds(20)));
  }
  std::set<std::string> expected = decoys;
  expected.insert("Orvane_2.001.exe");
  EXPECT_EQ(expected, files());

  {  // B: it is found and started silently; the client would end now.
    qel::update u;
    u.remove_old_installers();
    ASSERT_TRUE(u.find_installer());
    EXPECT_TRUE(u.run_installer(true));
  }
  const fs::path started = data / "Orvane_2.001.exe.started";
  EXPECT_EQ(started.string() + "|1|/S\n", wait_for_runs(1));

  {  // C: the started installer is cleared away; nothing is found or run.
    qel::update u;
    u.remove_old_installers();
    EXPECT_FALSE(u.find_installer());
    EXPECT_FALSE(u.run_installer(true));
  }
  EXPECT_EQ(decoys, files());
  std::this_thread::sleep_for(100ms);  // a second run would have written by now
  EXPECT_EQ(started.string() + "|1|/S\n", qel_test::slurp(runs));
}

TEST_F(Update, AnInstallerThatCannotStartIsKeptForTheNextStart) {
  qel_test::write_file(data / "Orvane_2.003.exe", installer);  // not executable
  qel::update u;
  ASSERT_TRUE(u.find_installer());
  EXPECT_FALSE(u.run_installer(false));
  EXPECT_TRUE(fs::exists(data / "Orvane_2.003.exe"));
  EXPECT_NE(qel_test::client_log().find("update::run_installer--->启动安装程序失败"), std::string::npos);
}

TEST_F(Update, EndingDuringAStalledDownloadAbortsItAndLeavesNothing) {
  offer("2.001", md5_hex(installer));
  fakesite::reply stalls = fakesite::reply::of_size(30000);
  stalls.chunk_size = 1000;
  stalls.pace = std::chrono::hours(1);
  api.set_file("setup.exe", stalls);
  {
    qel::update u;
    ASSERT_TRUE(u.is_force());
    u.start_download();
    u.start_download();  // one runs already: nothing more
    ASSERT_TRUE(api.http().wait_for_requests(2, std::chrono::seconds(10)));
    EXPECT_FALSE(u.wait_for_download(50ms));
  }
  EXPECT_EQ(api.received("/files/setup.exe").size(), 1u);
  EXPECT_TRUE(files().empty());
  const std::string log = qel_test::client_log();
  EXPECT_NE(log.find("update::start_download--->下载已在进行"), std::string::npos);
  // Cancelled (12017), not timed out, at whichever step the fetch was.
  bool cancelled = false;
  for (const char* step : {"网络通信故障,错误码:", "Error in WinHttpQueryDataAvailable.", "Error in WinHttpReadData."})
    cancelled = cancelled || log.find(std::string(step) + "12017") != std::string::npos;
  EXPECT_TRUE(cancelled) << log;
}

TEST(FileMd5, DigestsOfWholeFiles) {
  const fs::path folder = qel_test::fresh_dir("md5");
  const struct {
    std::string bytes;
    const char* digest;
  } rows[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {std::string("a\0b", 3), nullptr},
      {std::string(300000, 'x'), nullptr},
  };
  for (const auto& row : rows) {
    qel_test::write_file(folder / "f", row.bytes);
    const std::string expected = row.digest ? row.digest : upper(md5_hex(row.bytes));
    EXPECT_EQ(expected, qel::file_md5((folder / "f").wstring()));
  }
  EXPECT_EQ("", qel::file_md5((folder / "missing").wstring()));
}

}  // namespace
