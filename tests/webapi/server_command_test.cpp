// The paged command template with the real video list reader, a recording
// owner and the image cache in the test's data folder.
#include "client/core/errors.h"
#include "client/core/files.h"
#include "client/core/text.h"
#include "client/webapi/http_command.h"
#include "client/webapi/server_command.h"
#include "client/webapi/video_parser.h"
#include "platform/folders/folders.h"

#include <boost/filesystem/operations.hpp>
#include <boost/regex.hpp>
#include <gtest/gtest.h>
#include <xercesc/util/RuntimeException.hpp>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <functional>
#include <vector>

namespace {

using videos_command = qel::server_command<qel::videos_parser, qel::video_parser, qel::view::video>;

// Builds a page whose total is the number of images while totalpages is set freely, so a test can
// claim more pages than it has records for. Ids run v1, v2 and so on, and start again with every
// call. The image text goes in unescaped and must hold no markup.
std::string videos_reply(int totalpages, const std::vector<std::string>& images) {
  std::string reply = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><status>success</status><total>" +
                      std::to_string(images.size()) + "</total><totalpages>" + std::to_string(totalpages) +
                      "</totalpages><data>";
  int n = 0;
  for (const std::string& image : images) {
    reply += "<video><uuid>v" + std::to_string(++n) + "</uuid><thumbpath>" + image + "</thumbpath></video>";
  }
  return reply + "</data></root>";
}

// Records what the command tells its owner.
class recording_owner : public qel::controler {
 public:
  void on_results(command* from) override {
    from_ = from;
    ++results;
  }
  void on_downloaded(command* from) override {
    from_ = from;
    ++downloaded;
  }
  void on_data_error(const qel::data_error& error) override { data_errors.push_back(code_of(error)); }
  void on_io_error(const qel::io_error& error) override {
    io_errors.push_back(code_of(error));
    const qel::exception_param* param = qel::error_param(error);
    last_message = param ? param->message : "";
  }
  void on_page_info(int first, int second, int third) override { page_info.push_back({first, second, third}); }
  void on_parsed(const void*) override { ++parsed; }

  command* from_ = nullptr;
  int results = 0;
  int downloaded = 0;
  int parsed = 0;
  std::vector<int> data_errors;
  std::vector<int> io_errors;
  std::string last_message;
  std::vector<std::vector<int>> page_info;

 private:
  static int code_of(const qel::exception_base& error) {
    const qel::exception_param* param = qel::error_param(error);
    return param ? param->code : -1;
  }
};

// The command is driven by hand, with no network: page_query gives the query for the next page,
// execute takes its reply, next_download names an image fetch and on_downloaded reports it
// finished. What reaches the owner is then checked. The owner is declared first, so it outlives
// the command that was given its address.
class ServerCommand : public ::testing::Test {
 protected:
  ServerCommand() { command.set_owner(&owner); }

  // Asks for pages until the command has no further page; the page numbers asked.
  std::vector<std::wstring> page_through(int totalpages) {
    std::vector<std::wstring> asked;
    // page_query does not move on by itself; the reply read in execute does that. The limit of 100
    // only ends the loop should the command go on asking for ever.
    for (std::wstring query = command.page_query(); !query.empty() && asked.size() < 100;
         query = command.page_query()) {
      asked.push_back(query);
      command.execute(videos_reply(totalpages, {"http://img.example/p.jpg"}));
    }
    return asked;
  }

  // Runs the next fetch of the chain the way a controller does; the local path.
  std::wstring fetch_name(const wchar_t* folder = L"\\videoinalbum") {
    // The address is dropped. When nothing can be fetched the folder comes back unchanged, which
    // is how the tests tell that no fetch was named.
    std::wstring url;
    std::wstring path = folder;
    command.next_download(url, path);
    return path;
  }

  recording_owner owner;
  videos_command command;
};

std::wstring query_for(int page) { return L"&pagenum=" + std::to_wstring(page) + L"&pagesize=20"; }

TEST_F(ServerCommand, PagesUpToTheReplysTotal) {
  const std::vector<std::wstring> asked = page_through(3);
  ASSERT_EQ(3u, asked.size());
  for (int page = 1; page <= 3; ++page) EXPECT_EQ(query_for(page), asked[page - 1]);
  EXPECT_EQ(L"", command.page_query());
}

TEST_F(ServerCommand, AsksForAtMost26Pages) {
  // A total of 40 is cut at 26, and 0 does not end the list but lets it run to the same limit. The
  // reset is needed for the second round, as the first leaves the command at its end.
  for (int total : {40, 0}) {
    command.reset();
    const std::vector<std::wstring> asked = page_through(total);
    ASSERT_EQ(26u, asked.size()) << total;
    EXPECT_EQ(query_for(1), asked.front());
    EXPECT_EQ(query_for(26), asked.back());
    EXPECT_EQ(L"", command.page_query());
  }
}

TEST_F(ServerCommand, EmptyPageCountsButGivesNoResults) {
  // The function picks the three numbers passed to on_page_info: no images give total 0, then come
  // 4 pages, and a fixed 7 shows that the third one is passed on too.
  videos_command with_info([](const qel::videos_parser& parser, int& a, int& b, int& c) {
    a = parser.total;
    b = parser.totalpages;
    c = 7;
  });
  with_info.set_owner(&owner);
  with_info.execute(videos_reply(4, {}));
  EXPECT_EQ((std::vector<std::vector<int>>{{0, 4, 7}}), owner.page_info);
  EXPECT_EQ(1, owner.parsed);
  EXPECT_EQ(0, owner.results);
  // An empty page with status success still counts, or the command would ask for page 1 again and
  // again.
  EXPECT_EQ(query_for(2), with_info.page_query());
}

// A reply without records whose status is no success (here one that reads
// as nothing) is the site's refusal: an io_error, and the page is not read.
TEST_F(ServerCommand, ARefusedReplyFailsAndDoesNotCount) {
  for (const std::string reply : {std::string("not xml"),
                                   std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><status>false</status></root>")}) {
    EXPECT_THROW(command.execute(reply), qel::io_error) << reply;
    EXPECT_EQ(0, owner.parsed);
    EXPECT_EQ(0, owner.results);
    // The page number stands still after a refusal, so the same page can be asked for again.
    EXPECT_EQ(query_for(1), command.page_query());
  }
}

// Has the members server_command needs from a parser, so that the template compiles; the
// constructor throws before one of them can be read.
struct throwing_xml_parser {
  explicit throwing_xml_parser(const std::string&) {
    throw xercesc::RuntimeException(__FILE__, __LINE__, xercesc::XMLExcepts::Gen_ParseInProgress);
  }
  bool status = false;
  int totalpages = 0;
  std::vector<boost::shared_ptr<qel::video_parser>> items;
};

struct throwing_other_parser {
  explicit throwing_other_parser(const std::string&) { throw std::runtime_error("other"); }
  bool status = false;
  int totalpages = 0;
  std::vector<boost::shared_ptr<qel::video_parser>> items;
};

TEST(ServerCommandErrors, XmlExceptionBecomesIoError) {
  qel::server_command<throwing_xml_parser, qel::video_parser, qel::view::video> command;
  try {
    command.execute("<root/>");
    FAIL() << "no exception";
  } catch (const qel::io_error& error) {
    const qel::exception_param* param = qel::error_param(error);
    ASSERT_NE(nullptr, param);
    EXPECT_EQ(0, param->code);
    EXPECT_EQ("execute(const std::string& str) 调用失败", param->message);
  }
  // The failed page does not count.
  EXPECT_EQ(query_for(1), command.page_query());

  // A std::runtime_error is not turned into an io_error; it passes through execute to the caller.
  qel::server_command<throwing_other_parser, qel::video_parser, qel::view::video> other;
  EXPECT_THROW(other.execute("<root/>"), std::runtime_error);
}

// A reset drops the page requests still out (a new keyword, a tab that
// starts its list over): whatever answers them, a page, a refusal or a
// failure, reaches nobody and counts no page. The site answers in order, so
// the request asked after the reset gets the next answer, and its own failure
// is told.
TEST_F(ServerCommand, AResetDropsThePageRequestsStillOut) {
  const std::string refusal = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><status>false</status></root>";
  const struct {
    const char* old_answer;
    std::function<void(videos_command&)> answer;
  } cases[] = {
      {"a page", [](videos_command& c) { c.execute(videos_reply(3, {"http://i/old.jpg"})); }},
      {"a refusal", [&](videos_command& c) { c.execute(refusal); }},
      {"a failure", [](videos_command& c) { c.on_io_error(qel::make_error<qel::io_error>(12002, "old")); }},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.old_answer);
    recording_owner fresh;
    videos_command list;
    list.set_owner(&fresh);
    ASSERT_EQ(query_for(1), list.page_query());
    // Marks a request as out. In the tests that do not call it, a reply after a reset is read at
    // once, since no request is waiting to be dropped.
    list.page_asked();
    list.execute(videos_reply(3, {"http://i/1.jpg"}));
    ASSERT_EQ(query_for(2), list.page_query());
    list.page_asked();
    list.reset();  // page 2 is still out
    ASSERT_EQ(query_for(1), list.page_query());
    // Two requests are out now: the dropped one for page 2 and the new one for page 1. As answers
    // come in order, the next one is counted off against the dropped request.
    list.page_asked();

    // A refusal throws when its request is current, but not here. The counts below stay at the 1
    // they had from the first page.
    EXPECT_NO_THROW(each.answer(list));
    EXPECT_EQ(1, fresh.results);
    EXPECT_EQ(1, fresh.parsed);
    EXPECT_TRUE(fresh.io_errors.empty());
    EXPECT_TRUE(list.results().empty());
    EXPECT_EQ(query_for(1), list.page_query());

    // The answer to the request after the reset is read, and a failure of
    // the one after it is told.
    list.execute(videos_reply(3, {"http://i/new.jpg"}));
    EXPECT_EQ(2, fresh.results);
    EXPECT_EQ(query_for(2), list.page_query());
    list.page_asked();
    EXPECT_THROW(list.execute(refusal), qel::io_error);
    // execute only throws; telling the owner is a separate call by whoever caught the error. The
    // owner therefore has one error, not two.
    list.on_io_error(qel::make_error<qel::io_error>(0, "refused"));
    EXPECT_EQ(std::vector<int>{0}, fresh.io_errors);
    EXPECT_EQ(query_for(2), list.page_query());
  }
}

TEST_F(ServerCommand, ErrorsGoToTheOwner) {
  // With no download set, the http_command hands both errors to the command, and that passes them
  // to the owner with their codes intact.
  qel::http_command request(&command);
  request.on_io_error(qel::make_error<qel::io_error>(12029, "x"));
  request.on_data_error(qel::make_error<qel::data_error>(3, "y"));
  EXPECT_EQ(std::vector<int>{12029}, owner.io_errors);
  EXPECT_EQ(std::vector<int>{3}, owner.data_errors);
}

TEST_F(ServerCommand, PageRecordsFollowTheReply) {
  command.execute(videos_reply(2, {"http://i/1.jpg", "http://i/2.png", "http://i/3.gif"}));
  EXPECT_EQ(1, owner.results);
  EXPECT_EQ(&command, owner.from_);
  const std::vector<videos_command::record> page = command.results();
  ASSERT_EQ(3u, page.size());
  EXPECT_EQ(L"v1", page[0]->id);
  EXPECT_EQ(L"http://i/2.png", page[1]->image);
  EXPECT_EQ(L"v3", page[2]->id);

  command.execute(videos_reply(2, {"http://i/4.jpg"}));
  ASSERT_EQ(1u, command.results().size());
  EXPECT_EQ(L"v1", command.results().front()->id);  // ids restart with each page
}

// A site that pages by number over a list the user deletes from while he
// reads it: after each script, every record left on the site has been
// handed out once, and none twice. Steps: "read" asks for the next page and
// executes the site's reply; "ask", "reply" and "exec" do the same one at a
// time (the site answers the page asked when "reply" comes); "del N" deletes
// the N-th of the records handed out that are still on the site, there and
// in the command.
TEST(ServerCommandRemovals, EveryRecordLeftIsHandedOutOnce) {
  // Pages are cut from the list as it is at the moment of asking, so a delete moves every later
  // record one place forward. The page count is rounded up: 60 records give 3 pages, 21 give 2.
  struct site {
    std::vector<std::string> ids;
    std::string page(int number) const {
      const int pages = static_cast<int>((ids.size() + 19) / 20);
      std::string reply = "<?xml version=\"1.0\"?><root><status>success</status><totalpages>" +
                          std::to_string(pages) + "</totalpages><data>";
      for (std::size_t i = (number - 1) * 20; i < ids.size() && i < static_cast<std::size_t>(number) * 20; ++i)
        reply += "<video><uuid>" + ids[i] + "</uuid></video>";
      return reply + "</data></root>";
    }
  };
  // In the first case r0 to r19 are read and r4 is deleted, so r20 slips from page 2 to page 1.
  // Asking for page 2 next would lose it; the command has to ask for page 1 again and hand out r20
  // alone.
  const struct {
    const char* name;
    int records;
    // With 21 deletes after two pages, 19 of the 40 records read are left, and r40, the first
    // unread one, stands at index 19, on page 1. The command has to go back there although page 3
    // was next.
    std::vector<std::string> steps;
  } cases[] = {
      {"a delete on page 1", 60, {"read", "del 4"}},
      {"a delete on each of two pages", 60, {"read", "read", "del 3", "del 25"}},
      {"more than a page's worth", 60, {"read", "read", "del 0", "del 0", "del 0", "del 0", "del 0", "del 0", "del 0",
                                        "del 0", "del 0", "del 0", "del 0", "del 0", "del 0", "del 0", "del 0",
                                        "del 0", "del 0", "del 0", "del 0", "del 0", "del 0"}},
      {"while a page is under way, the site answering after", 60, {"read", "ask", "del 4", "reply", "exec"}},
      {"while a page is under way, the site answering before", 60, {"read", "ask", "reply", "del 4", "exec"}},
      {"at the end of the list", 21, {"read", "read", "del 20"}},
  };
  // The two cases with a page under way bring the same order of calls to the command, which is not
  // told whether the site answered before or after the delete. Neither order may lose or repeat a
  // record.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recording_owner owner;
    videos_command command;
    command.set_owner(&owner);
    site at;
    for (int i = 0; i < c.records; ++i) at.ids.push_back("r" + std::to_string(i));
    std::vector<std::string> handed_out;
    std::string query, reply;
    int requests = 0;
    const auto ask = [&] {
      query = qel::wide_to_utf8(command.page_query());
      if (!query.empty()) ++requests;
    };
    // Reads the number after the first equals sign: for &pagenum=2&pagesize=20 stoi stops at the
    // second & and gives 2. It must not be run on an empty query.
    const auto answer = [&] { reply = at.page(std::stoi(query.substr(query.find('=') + 1))); };
    const auto exec = [&] {
      // A page with nothing new to hand out brings no on_results; results is then left unread, so
      // that no record is counted twice.
      const int before = owner.results;
      command.execute(reply);
      if (owner.results == before) return;
      for (const auto& r : command.results()) handed_out.push_back(qel::wide_to_utf8(r->id));
    };
    for (const std::string& step : c.steps) {
      if (step == "read" || step == "ask") ask();
      if (step == "read" || step == "reply") answer();
      if (step == "read" || step == "exec") exec();
      if (step.rfind("del ", 0) == 0) {
        // N counts from 0 over the records handed out and still on the site. In the second case
        // del 3 removes r3, after which del 25 means r26, not r25.
        std::vector<std::string> still_there;
        for (const std::string& id : handed_out)
          if (std::find(at.ids.begin(), at.ids.end(), id) != at.ids.end()) still_there.push_back(id);
        const std::string id = still_there.at(std::stoul(step.substr(4)));
        at.ids.erase(std::find(at.ids.begin(), at.ids.end(), id));
        EXPECT_TRUE(command.record_removed(qel::utf8_to_wide(id)));
        EXPECT_FALSE(command.record_removed(qel::utf8_to_wide(id)));  // only once
      }
    }
    // Reads on to the end after the script. The cap of 20 makes a command that keeps asking fail
    // the test instead of hanging it.
    for (ask(); !query.empty() && requests < 20; ask()) {
      answer();
      exec();
    }
    EXPECT_TRUE(query.empty());
    EXPECT_LE(requests, 6);
    std::map<std::string, int> times;
    for (const std::string& id : handed_out) ++times[id];
    // A record never handed out has no entry, and the index operator makes one with 0, so it fails
    // here. The second loop also covers the records deleted since.
    for (const std::string& id : at.ids) EXPECT_EQ(1, times[id]) << id;
    for (const auto& [id, n] : times) EXPECT_EQ(1, n) << id;
  }
}

TEST_F(ServerCommand, ARecordNeverReadMovesNothingAndResetForgetsRemovals) {
  command.execute(videos_reply(3, {"http://i/1.jpg", "http://i/2.jpg"}));
  EXPECT_FALSE(command.record_removed(L"elsewhere"));
  EXPECT_EQ(query_for(2), command.page_query());
  EXPECT_TRUE(command.record_removed(L"v1"));
  // One removed record is enough to go back from page 2 to page 1, where a record that slipped
  // forward would now stand.
  EXPECT_EQ(query_for(1), command.page_query());
  command.reset();
  EXPECT_EQ(query_for(1), command.page_query());
  command.execute(videos_reply(3, {"http://i/1.jpg"}));
  EXPECT_EQ(query_for(2), command.page_query());
}

TEST_F(ServerCommand, ImageChainFillsTheCache) {
  // The first address has a dot in a folder name and the second only in the host; the extension
  // must come from the last part of the path, giving .jpg and none.
  command.execute(videos_reply(1, {"http://img.example/a/b.c/one.jpg", "http://img.example/two"}));

  std::wstring url;
  std::wstring path = L"\\videoinalbum";
  command.next_download(url, path);
  EXPECT_EQ(L"http://img.example/a/b.c/one.jpg", url);
  const boost::filesystem::path file = platform::to_path(path);
  EXPECT_EQ(platform::to_path(qel::app_data_folder()) / "videoinalbum", file.parent_path());
  EXPECT_TRUE(boost::filesystem::is_directory(file.parent_path()));
  // The name is made from a time, not from the address; the fraction is optional, so a time
  // without one matches too.
  EXPECT_TRUE(boost::regex_match(file.filename().string(), boost::regex(R"(\d{8}T\d{6}(\.\d{6})?\.jpg)")))
      << file.filename();

  command.on_downloaded(path);
  EXPECT_EQ(1, owner.downloaded);
  ASSERT_TRUE(command.last_ready());
  EXPECT_EQ(L"v1", command.last_ready()->id);
  // The record's image, until now the web address, has become the local path.
  EXPECT_EQ(path, command.last_ready()->image);

  // A URL without an extension gives a name without one.
  const std::wstring second = fetch_name();
  EXPECT_TRUE(boost::regex_match(platform::to_path(second).filename().string(),
                                 boost::regex(R"(\d{8}T\d{6}(\.\d{6})?)")));
  command.on_downloaded(second);
  EXPECT_EQ(L"v2", command.last_ready()->id);

  // Nothing pending: the arguments stay as they were.
  std::wstring kept_url;
  std::wstring kept_path = L"\\videoinalbum";
  command.next_download(kept_url, kept_path);
  EXPECT_EQ(L"", kept_url);
  EXPECT_EQ(L"\\videoinalbum", kept_path);
}

TEST_F(ServerCommand, RecordsWithoutAnImageAreSkipped) {
  // v1 and v3 have no image. The chain passes over v1 to v2, then finds only v3 and names nothing,
  // while results still lists all three.
  command.execute(videos_reply(1, {"", "http://i/2.jpg", ""}));
  std::wstring url;
  std::wstring path = L"\\videoinalbum";
  command.next_download(url, path);
  EXPECT_EQ(L"http://i/2.jpg", url);
  command.on_downloaded(path);
  EXPECT_EQ(L"v2", command.last_ready()->id);
  EXPECT_EQ(L"\\videoinalbum", fetch_name());  // the last one has none either
  EXPECT_EQ(3u, command.results().size());
}

TEST_F(ServerCommand, FileOfAnotherExtensionChangesNothing) {
  command.execute(videos_reply(1, {"http://i/1.jpg"}));
  // The pending record expects .jpg, so a .png is taken for a foreign file and the owner hears
  // nothing.
  command.on_downloaded(L"/somewhere/x.png");
  EXPECT_EQ(0, owner.downloaded);
  EXPECT_FALSE(command.last_ready());
  // A file of the right extension that the chain did not name is still taken.
  command.on_downloaded(L"/somewhere/x.jpg");
  EXPECT_EQ(1, owner.downloaded);
  EXPECT_EQ(L"/somewhere/x.jpg", command.last_ready()->image);
}

// clear_pending drops the page and the fetches still to come but keeps last_ready; reset drops
// that as well and starts the paging over.
TEST_F(ServerCommand, ResetAndClearPendingHandOutNothing) {
  command.execute(videos_reply(3, {"http://i/1.jpg", "http://i/2.jpg"}));
  command.on_downloaded(fetch_name());
  // Copies of the handles, taken before anything is dropped, to show at the end that the records
  // outlive the command's own lists.
  const std::vector<videos_command::record> held = command.results();
  const videos_command::record ready = command.last_ready();

  command.clear_pending();
  EXPECT_TRUE(command.results().empty());
  EXPECT_EQ(L"\\videoinalbum", fetch_name());  // nothing pending: unchanged
  ASSERT_TRUE(command.last_ready());  // ready records stay until reset

  command.execute(videos_reply(3, {"http://i/3.jpg"}));
  command.reset();
  EXPECT_TRUE(command.results().empty());
  EXPECT_FALSE(command.last_ready());
  EXPECT_EQ(query_for(1), command.page_query());

  // Records handed out earlier are still whole.
  EXPECT_EQ(L"v2", held[1]->id);
  EXPECT_EQ(L"v1", ready->id);
}

// The command allows one named fetch at a time. Its arrival, its failure or a reset frees the
// chain, so an image cannot end up in the wrong record.
TEST_F(ServerCommand, OneFetchAtATimeKeepsEachImageWithItsRecord) {
  // Page 1's chain fetches A; page 2 arrives meanwhile and joins that chain
  // instead of fetching A a second time.
  command.execute(videos_reply(2, {"http://i/a.jpg", "http://i/b.jpg"}));
  const std::wstring a = fetch_name();
  command.execute(videos_reply(2, {"http://i/c.jpg"}));
  EXPECT_EQ(L"\\videoinalbum", fetch_name());  // A is under way: nothing named

  command.on_downloaded(a);
  EXPECT_EQ(a, command.last_ready()->image);
  EXPECT_EQ(L"v1", command.last_ready()->id);
  // Ids repeat between pages, so the order is what counts: b of page 1 comes first, then c of page
  // 2.
  for (const wchar_t* id : {L"v2", L"v1"}) {  // page 2's record is v1 again
    const std::wstring next = fetch_name();
    ASSERT_NE(L"\\videoinalbum", next);
    command.on_downloaded(next);
    EXPECT_EQ(next, command.last_ready()->image);
    EXPECT_EQ(id, command.last_ready()->id);
  }
  EXPECT_EQ(3, owner.downloaded);
}

TEST_F(ServerCommand, AFailedFetchLetsTheNextChainAskAgain) {
  command.execute(videos_reply(2, {"http://i/a.jpg", "http://i/b.jpg"}));
  const std::wstring failed = fetch_name();
  qel::http_command fetch(&command);
  // Setting the download is what turns a later io_error into a failed fetch, reported with this
  // path; the path tells the command which fetch has ended.
  fetch.set_download(L"http://i/a.jpg", failed);
  fetch.on_io_error(qel::make_error<qel::io_error>(12029, "refused"));
  ASSERT_EQ(std::vector<int>{12029}, owner.io_errors);

  const std::wstring again = fetch_name();
  ASSERT_NE(L"\\videoinalbum", again);
  command.on_downloaded(again);
  EXPECT_EQ(L"v1", command.last_ready()->id);
  EXPECT_EQ(again, command.last_ready()->image);
}

TEST_F(ServerCommand, FetchOfADroppedRecordIsIgnored) {
  command.execute(videos_reply(2, {"http://i/a.jpg"}));
  const std::wstring stale = fetch_name();
  command.reset();
  command.execute(videos_reply(2, {"http://i/b.jpg"}));
  const std::wstring fresh = fetch_name();  // the dropped fetch does not hold up the new chain
  ASSERT_NE(L"\\videoinalbum", fresh);
  // The stale file has the right extension, yet it belongs to a dropped record while another fetch
  // is under way. Taken here, it would put picture a into the record of b.
  command.on_downloaded(stale);
  EXPECT_EQ(0, owner.downloaded);
  EXPECT_FALSE(command.last_ready());
  command.on_downloaded(fresh);
  EXPECT_EQ(fresh, command.last_ready()->image);
}

// An owner that runs the image chain from its callbacks, as controllers do.
class chaining_owner : public qel::controler {
 public:
  explicit chaining_owner(videos_command& command) : command_(command) {}
  void on_results(command*) override {
    // Runs from within execute, so the new page must already be in results and its images ready
    // for next_download.
    shown += command_.results().size();
    fetch();
  }
  void on_downloaded(command*) override {
    arrived.push_back(command_.last_ready()->id);
    fetch();
  }
  void fetch() {
    std::wstring url;
    std::wstring path = L"\\newest_recommand";
    command_.next_download(url, path);
    if (!url.empty()) queued.push_back(path);
  }

  videos_command& command_;
  std::size_t shown = 0;
  std::vector<std::wstring> queued;
  std::vector<std::wstring> arrived;
};

TEST(ServerCommandChain, OwnerMayCallBackFromItsCallbacks) {
  videos_command command;
  chaining_owner owner(command);
  command.set_owner(&owner);
  // execute calls on_results, which queues the first fetch; the first arrival queues the second
  // from within on_downloaded. The second arrival finds nothing pending, so two fetches are queued
  // in all.
  command.execute(videos_reply(1, {"http://i/1.jpg", "http://i/2.jpg"}));
  EXPECT_EQ(2u, owner.shown);
  for (std::size_t i = 0; i < owner.queued.size() && i < 10; ++i) command.on_downloaded(owner.queued[i]);
  EXPECT_EQ((std::vector<std::wstring>{L"v1", L"v2"}), owner.arrived);
  EXPECT_EQ(2u, owner.queued.size());
}

// A command owning http_commands, recording what they forward.
class recording_command : public qel::controler::command {
 public:
  void on_downloaded(const std::wstring& local_path) override { calls.push_back(L"downloaded " + local_path); }
  void execute(const std::string& reply) override { calls.push_back(L"execute " + std::wstring(reply.begin(), reply.end())); }
  void on_data_error(const qel::data_error&) override { calls.push_back(L"data error"); }
  void on_io_error(const qel::io_error&) override { calls.push_back(L"io error"); }
  void on_fetch_failed(const std::wstring& local_path, const qel::io_error&) override {
    calls.push_back(L"fetch failed " + local_path);
  }
  std::vector<std::wstring> calls;
};

TEST(HttpCommand, IsEitherARequestOrAFetch) {
  recording_command owner;
  qel::http_command command(&owner);
  // Filled with x so that a getter that leaves its arguments alone is caught.
  std::wstring url = L"x", body = L"x", method = L"x", local = L"x";

  command.set_download(L"http://i/1.jpg", L"/tmp/1.jpg");
  command.set_request(L"http://api/list", L"format=xml", L"POST");
  command.get_request(url, body, method);
  command.get_download(local, local);
  EXPECT_EQ(L"http://api/list", url);
  EXPECT_EQ(L"format=xml", body);
  EXPECT_EQ(L"POST", method);
  EXPECT_EQ(L"", local);

  command.set_download(L"http://i/1.jpg", L"/tmp/1.jpg");
  command.get_request(url, body, method);
  EXPECT_EQ(L"", url + body + method);
  std::wstring download_url;
  command.get_download(download_url, local);
  EXPECT_EQ(L"http://i/1.jpg", download_url);
  EXPECT_EQ(L"/tmp/1.jpg", local);

  // A reply reaches execute although a download is set, so that call does not look at the kind. An
  // io_error does: it becomes on_fetch_failed with the local path for a download, and on_io_error
  // for a request.
  command.on_reply("<root/>");
  command.on_downloaded(L"/tmp/1.jpg");
  command.on_io_error(qel::make_error<qel::io_error>(0, ""));
  command.on_data_error(qel::make_error<qel::data_error>(0, ""));
  command.set_request(L"http://api/list", L"format=xml", L"POST");
  command.on_io_error(qel::make_error<qel::io_error>(0, ""));
  EXPECT_EQ((std::vector<std::wstring>{L"execute <root/>", L"downloaded /tmp/1.jpg", L"fetch failed /tmp/1.jpg",
                                       L"data error", L"io error"}),
            owner.calls);
}

}  // namespace
