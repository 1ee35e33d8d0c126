/*
 * Checks how qel::CUrlParser turns a urlconfig.xml in the current folder into its getters' values,
 * and which files it refuses. Helpers build the XML text from a list of entries, so each case is
 * the full table with one change. The fixture writes that text to the file, and the table is then
 * loaded either by a direct constructor call, which reads the file each time, or through
 * instance(), which keeps the table once made. The file must therefore be in place before the
 * first successful instance() call.
 */
#include "client/webapi/url_parser.h"

#include "client/core/errors.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = boost::filesystem;

using entry = std::pair<std::string, std::string>;  // element name, inner XML

// The thirteen entries in the table's order, each with values of its own.
std::vector<entry> all_entries() {
  // Each value differs from the others, so a getter that reads a neighbouring entry gives a
  // visibly wrong answer. The uploadactive entry holds its address directly, with no url element
  // around it.
  return {
      {"todayrecommand", "<url>http://h/today</url><videolist>http://h/today-page</videolist>"},
      {"hotalbum", "<url>http://h/hot</url><videolist>http://h/hot-page</videolist>"},
      {"albumvideo", "<url>http://h/album-videos</url>"},
      {"search", "<url>http://h/search</url><searchvideolist>http://h/search-page</searchvideolist>"},
      {"myvideo", "<url>http://h/mine</url><videolist>http://h/mine-page</videolist>"},
      {"upmeta", "<url>http://h/up</url><port>8080</port>"},
      {"uploadcate", "<url>http://h/categories</url>"},
      {"uploadactive", "http://h/activities"},
      {"downvideo", "<url>http://h/down</url>"},
      {"my_message", "<url>http://h/messages</url>"},
      {"my_unread_message", "<url>http://h/unread</url>"},
      {"mark_read_message", "<url>http://h/mark</url>"},
      {"my_comment", "<url>http://h/comments</url>"},
  };
}

// Inner XML and attributes go in unescaped: callers write & as &amp;amp; themselves, and
// root_attributes must begin with a space, since it follows the root's name directly.
std::string table_text(const std::vector<entry>& entries, const std::string& root_attributes = "") {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<urlconfig" + root_attributes + ">\n";
  for (const entry& e : entries) text += "  <" + e.first + ">" + e.second + "</" + e.first + ">\n";
  return text + "</urlconfig>\n";
}

// Works on its own copy. A name that matches no entry changes nothing, so a misspelt one would
// yield the full table.
std::vector<entry> without(std::vector<entry> entries, const std::string& name) {
  entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const entry& e) { return e.first == name; }),
                entries.end());
  return entries;
}

std::vector<entry> with_inner(std::vector<entry> entries, const std::string& name, const std::string& inner) {
  for (entry& e : entries)
    if (e.first == name) e.second = inner;
  return entries;
}

class UrlTable : public ::testing::Test {
 protected:
  // The table's file is opened by a relative name, so the new folder keeps one test's file from
  // reaching the next. The current folder belongs to the whole process, so these tests can't share
  // a process in parallel.
  void SetUp() override { fs::current_path(qel_test::fresh_dir("program")); }
  void write(const std::string& text) { qel_test::write_file("urlconfig.xml", text); }

  // The message of the io_error the load throws, or "" when it loads.
  std::string load_error() {
    // The local table is built by its constructor rather than taken from instance(), so every call
    // reads the file as it is now. Exceptions other than io_error pass through and fail the test.
    try {
      qel::CUrlParser table;
      return "";
    } catch (const qel::io_error& e) {
      const qel::exception_param* p = qel::error_param(e);
      if (!p) return "io_error without a record";
      EXPECT_EQ(p->code, 0);
      return p->message;
    }
  }
};

// Load failure covers a file that is absent or empty; parse failure covers one that has content
// but not a usable table.
const char* const load_failed = "加载url配置文件失败";
const char* const parse_failed = "解析url配置文件失败";

TEST_F(UrlTable, EveryGetterReadsItsOwnEntry) {
  write(table_text(all_entries(), " apihost=\"api:1\" signinhost=\"signin:2\" sitehost=\"site:3\" accounthost=\"account:4\""));
  const boost::shared_ptr<qel::CUrlParser> t = qel::CUrlParser::instance();
  EXPECT_EQ(t->todayrecommand_url(), L"http://h/today");
  EXPECT_EQ(t->todayrecommand_videolist(), L"http://h/today-page");
  EXPECT_EQ(t->hotalbum_url(), L"http://h/hot");
  EXPECT_EQ(t->hotalbum_videolist(), L"http://h/hot-page");
  EXPECT_EQ(t->albumvideo_url(), L"http://h/album-videos");
  EXPECT_EQ(t->search_url(), L"http://h/search");
  EXPECT_EQ(t->search_videolist(), L"http://h/search-page");
  EXPECT_EQ(t->myvideo_url(), L"http://h/mine");
  EXPECT_EQ(t->myvideo_videolist(), L"http://h/mine-page");
  EXPECT_EQ(t->upmeta_url(), L"http://h/up");
  EXPECT_EQ(t->uploadcate_url(), L"http://h/categories");
  EXPECT_EQ(t->uploadactive_url(), L"http://h/activities");
  EXPECT_EQ(t->downvideo_url(), L"http://h/down");
  EXPECT_EQ(t->my_comment_url(), L"http://h/comments");
  EXPECT_EQ(t->api_host(), L"api:1");
  EXPECT_EQ(t->signin_host(), L"signin:2");
  EXPECT_EQ(t->site_host(), L"site:3");
  EXPECT_EQ(t->account_host(), L"account:4");
  EXPECT_EQ(qel::CUrlParser::instance(), t);
}

TEST_F(UrlTable, HostsFallBackWhenTheFileNamesNone) {
  write(table_text(all_entries(), " apihost=\"api:1\""));
  // This holds only if instance() reads the file just written: a table kept from the getter test
  // in the same process would answer signin:2 here.
  EXPECT_EQ(qel::CUrlParser::instance()->signin_host(), L"api:1");
  EXPECT_EQ(qel::CUrlParser::instance()->site_host(), L"www.orvane.example");
  EXPECT_EQ(qel::CUrlParser::instance()->account_host(), L"api:1");
}

TEST_F(UrlTable, LoadOutcomes) {
  std::vector<entry> reordered = all_entries();
  std::reverse(reordered.begin(), reordered.end());
  std::vector<entry> extra_last = all_entries();
  extra_last.push_back({"unknown", "<url>x</url>"});
  std::vector<entry> extra_early = all_entries();
  // Index 3 puts the stranger between albumvideo and search. Together with the case above, this
  // shows that an unknown element is tolerated after the thirteen but not among them.
  extra_early.insert(extra_early.begin() + 3, {"unknown", "<url>x</url>"});
  std::vector<entry> twice = all_entries();
  // The copy makes fourteen elements and pushes my_comment to the fourteenth place.
  twice.insert(twice.begin() + 1, twice.front());

  const struct {
    const char* name;
    std::string text;
    const char* error;  // "" when the table loads
  } cases[] = {
      {"all thirteen", table_text(all_entries()), ""},
      {"reordered", table_text(reordered), ""},
      {"extra element after all thirteen", table_text(extra_last), ""},
      {"extra element before some", table_text(extra_early), parse_failed},
      {"an entry twice before the rest", table_text(twice), parse_failed},
      {"no my_message", table_text(without(all_entries(), "my_message")), parse_failed},
      {"no port in upmeta", table_text(with_inner(all_entries(), "upmeta", "<url>u</url>")), parse_failed},
      {"non-numeric port", table_text(with_inner(all_entries(), "upmeta", "<url>u</url><port>x</port>")), ""},
      {"default namespace", table_text(all_entries(), " xmlns=\"http://example.com/u\""), parse_failed},
      {"another root", "<?xml version=\"1.0\"?><config/>", parse_failed},
      {"malformed", table_text(all_entries()).substr(0, 200), parse_failed},
      {"not XML", "hello", parse_failed},
      {"empty file", "", load_failed},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same file, so the order of the cases doesn't matter.
    write(c.text);
    EXPECT_EQ(load_error(), c.error) << c.name;
  }
}

TEST_F(UrlTable, MissingFileFailsToLoad) { EXPECT_EQ(load_error(), load_failed); }

TEST_F(UrlTable, TextsAreTakenVerbatim) {
  // An element that is present but empty gives an empty string, in either spelling, whereas a
  // missing port or entry fails the load.
  std::vector<entry> entries = with_inner(all_entries(), "hotalbum", "<url>\n  http://h/hot \n</url><videolist/>");
  entries = with_inner(entries, "search", "<url>http://h/搜索?q=视频&amp;x=1</url><searchvideolist></searchvideolist>");
  write(table_text(entries));
  qel::CUrlParser t;
  EXPECT_EQ(t.hotalbum_url(), L"\n  http://h/hot \n");
  EXPECT_EQ(t.hotalbum_videolist(), L"");
  EXPECT_EQ(t.search_url(), L"http://h/搜索?q=视频&x=1");
  EXPECT_EQ(t.search_videolist(), L"");
}

TEST_F(UrlTable, ACorrectedFileIsPickedUpAfterAFailedLoad) {
  write(table_text(without(all_entries(), "my_comment")));
  // A failed first load must leave nothing behind, or the corrected file below would not be read.
  EXPECT_THROW(qel::CUrlParser::instance(), qel::io_error);
  write(table_text(all_entries()));
  const boost::shared_ptr<qel::CUrlParser> t = qel::CUrlParser::instance();
  EXPECT_EQ(t->my_comment_url(), L"http://h/comments");

  // Once made, the table is kept: later changes to the file are not seen.
  write(table_text(with_inner(all_entries(), "my_comment", "<url>changed</url>")));
  EXPECT_EQ(qel::CUrlParser::instance(), t);
  EXPECT_EQ(qel::CUrlParser::instance()->my_comment_url(), L"http://h/comments");
}

TEST_F(UrlTable, FirstCallsFromManyThreadsShareOneTable) {
  write(table_text(all_entries()));
  // Sized before the threads start and not resized afterwards, so the references they hold stay
  // valid and each writes only its own slot.
  std::vector<boost::shared_ptr<qel::CUrlParser>> seen(8);
  std::vector<std::thread> threads;
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = qel::CUrlParser::instance(); });
  for (std::thread& t : threads) t.join();
  for (const auto& table : seen) EXPECT_EQ(table, seen.front());
}

TEST_F(UrlTable, TheSampleFileLoads) {
  // copy_file refuses to overwrite by default, so it relies on the new folder having no
  // urlconfig.xml yet. The values expected below must change along with the sample.
  fs::copy_file(QEL_URLCONFIG_SAMPLE, "urlconfig.xml");
  qel::CUrlParser t;
  EXPECT_EQ(t.hotalbum_url(), L"http://127.0.0.1:8080/api/album/hot");
  EXPECT_EQ(t.signin_host(), L"127.0.0.1:8443");
}

}  // namespace
