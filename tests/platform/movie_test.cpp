// The movie host on the recording web view: requests taken apart and sent as
// page calls, the play list handed to the page, calls made before the page
// has loaded kept in order, the volume answered meanwhile, and the page's
// messages turned into commands and calls; what the view's scheme serves.
#include "platform/movie/movie_request.h"
#include "platform/movie/web_movie_host.h"
#include "platform/web/script_text.h"
#include "platform/web/web_view_double.h"
#include "tests/platform/skin_fixture.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using platform::movie::invoke;
using platform::web::call_text;

// The arguments go in as raw XML, so a caller must escape & and < itself.
std::string request(const std::string& name, const std::string& arguments = "") {
  return "<invoke name=\"" + name + "\"><arguments>" + arguments + "</arguments></invoke>";
}

TEST(MovieRequest, RequestsAreTakenApart) {
  struct row {
    std::string text;
    // Empty when the text must be refused as a whole.
    std::optional<std::vector<std::string>> parts;  // name, then arguments
  };
  // The true and false elements become the words "true" and "false", and an empty string element
  // still counts as an argument. A missing name, another root element, an unclosed element and
  // empty text are all refused.
  const std::vector<row> rows = {
      {request("playOrPause"), {{"playOrPause"}}},
      {request("setVolume", "<number>0.35</number>"), {{"setVolume", "0.35"}}},
      {request("userLogin", "<string>a&amp;&lt;b</string>"), {{"userLogin", "a&<b"}}},
      {request("f", "<string>x</string><true/><false/><string></string>"), {{"f", "x", "true", "false", ""}}},
      {"<invoke name=\"video_playNext\" returntype=\"xml\"><arguments></arguments></invoke>", {{"video_playNext"}}},
      {"<invoke name=\"g\"/>", {{"g"}}},
      {"<invoke><arguments/></invoke>", std::nullopt},
      {"<call name=\"g\"/>", std::nullopt},
      {"<invoke name=\"g\">", std::nullopt},
      {"", std::nullopt},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    const std::optional<invoke> call = platform::movie::parse_invoke(r.text);
    // Stops the test on a mismatch, so that parts is read below only when it holds a value.
    ASSERT_EQ(r.parts.has_value(), call.has_value());
    if (!call) continue;
    std::vector<std::string> parts{call->name};
    parts.insert(parts.end(), call->arguments.begin(), call->arguments.end());
    EXPECT_EQ(*r.parts, parts);
  }
}

// Values are split at & before they are decoded, so %26 stays inside its value: a%26b%3Dc+d
// becomes "a&b=c d". A broken escape is kept as written, and a name must match whole: "vod" does
// not find vodPath.
TEST(MovieRequest, VariablesAreDecoded) {
  const std::string vars = "languageConfig=player\\languageConfig.xml&vodPath=%2Ftmp%2Fa%26b%3Dc+d%2Fvideo.xml"
                           "&userId=a%26%3Cb&empty=&bad=%zz%4";
  EXPECT_EQ("/tmp/a&b=c d/video.xml", platform::movie::flash_var(vars, "vodPath"));
  EXPECT_EQ("a&<b", platform::movie::flash_var(vars, "userId"));
  EXPECT_EQ("player\\languageConfig.xml", platform::movie::flash_var(vars, "languageConfig"));
  EXPECT_EQ("", platform::movie::flash_var(vars, "empty"));
  EXPECT_EQ("%zz%4", platform::movie::flash_var(vars, "bad"));
  EXPECT_EQ("", platform::movie::flash_var(vars, "vod"));
  EXPECT_EQ("", platform::movie::flash_var(vars, "missing"));
}

// Joins the host to a recording view that plays the page: scripts the host runs are kept and
// answered here, and what the host passes on is collected in commands and calls.
class WebMovie : public qel_test::headless_ui {
 protected:
  void SetUp() override {
    // The folder name holds a blank, & and =, so the host finds the list only if it decodes
    // vodPath properly.
    list = qel_test::fresh_dir("data a&b=c") / "video.xml";
    qel_test::write_file(list, "<video>first</video>");
    // Stands for the page's replies. The 0.6 differs from any volume the tests set, which shows
    // whether an answer came from the page or from the host.
    view.answer = [this](const std::string& script, std::string& error) -> std::optional<std::string> {
      if (failing) {
        error = "ReferenceError";
        return std::nullopt;
      }
      return script.rfind("getVolume(", 0) == 0 ? "<number>0.6</number>" : "";
    };
    ASSERT_TRUE(host.create(&view));
    host.on_fs_command = [this](const std::string& c, const std::string& a) { commands.push_back({c, a}); };
    host.on_flash_call = [this](const std::string& r) { calls.push_back(r); };
    // "%2F" for "/", "%26" for "&", "%3D" for "=", "+" for a blank: as the player encodes.
    std::string encoded;
    for (char c : list.string()) {
      if (c == '/') encoded += "%2F";
      else if (c == '&') encoded += "%26";
      else if (c == '=') encoded += "%3D";
      else if (c == ' ') encoded += '+';
      else encoded += c;
    }
    vars = "languageConfig=player\\languageConfig.xml&vodPath=" + encoded;
    // Given before any load_movie, since the page receives these variables in its first call.
    host.set_flash_vars(vars);
  }

  // The expected text comes from call_text too, so these tests compare names, arguments and order,
  // not the quoting. A name that call_text refuses must not be passed, as the result is
  // dereferenced unchecked.
  std::string script(const std::string& name, const std::vector<std::wstring>& args) {
    return *call_text(name, args);
  }

  // Declared before the host and so destroyed after it, because the host works through a pointer
  // to this view.
  platform::web::web_view_double view;
  platform::movie::web_movie_host host;
  boost::filesystem::path list;
  std::string vars;
  bool failing = false;
  std::vector<std::pair<std::string, std::string>> commands;
  std::vector<std::string> calls;
};

// A host whose create failed must still take calls, and answers them with an empty reply.
TEST(WebMovieCreate, FailsWithoutAWebView) {
  platform::movie::web_movie_host host;
  EXPECT_FALSE(host.create(nullptr));
  EXPECT_EQ("", host.call_function(request("getVolume")));
}

TEST_F(WebMovie, CallsBeforeThePageLoadedArriveAfterItInOrder) {
  host.load_movie(0, "/opt/orvane/player/player.html");
  ASSERT_EQ(1u, view.loads().size());
  EXPECT_EQ("orvaneplayer://local/page/player.html", view.loads()[0].url);

  // No page can answer yet, so the host replies from the last volume asked for: 1 at first, then
  // 0.35 after the setVolume below, although that call is still waiting.
  EXPECT_EQ("<number>1</number>", host.call_function(request("getVolume"))) << "1 before any volume is set";
  EXPECT_EQ("", host.call_function(request("userLogin", "<string>ann &amp; bob</string>")));
  EXPECT_EQ("", host.call_function(request("setVolume", "<number>0.35</number>")));
  EXPECT_EQ("<number>0.35</number>", host.call_function(request("getVolume")));
  EXPECT_EQ("", host.call_function(request("changeVideo")));
  EXPECT_TRUE(view.scripts().empty());

  // Rewritten while changeVideo is still waiting. Both hostStart and changeVideo must carry the
  // second text, which proves that the list is read when a call is sent, not when it is made.
  qel_test::write_file(list, "<video>second</video>");
  view.finish_load("file:///opt/orvane/player/player.html");
  EXPECT_TRUE(host.page_loaded());
  // hostStart comes first, ahead of the waiting calls. The two getVolume requests are absent,
  // since the host answered them itself.
  const std::vector<std::string> sent = {
      script("hostStart", {std::wstring(vars.begin(), vars.end()), L"<video>second</video>"}),
      script("userLogin", {L"ann & bob"}),
      script("setVolume", {L"0.35"}),
      script("changeVideo", {L"<video>second</video>"}),
  };
  EXPECT_EQ(sent, view.scripts());
}

TEST_F(WebMovie, RepliesComeFromThePageAndFailuresAreEmpty) {
  host.load_movie(0, "/p/player.html");
  view.finish_load("file:///p/player.html");
  // Once the page is loaded the question goes to it: the host's own value would be 1 here.
  EXPECT_EQ("<number>0.6</number>", host.call_function(request("getVolume")));

  qel_test::write_file(list, "<video>changed</video>");
  host.call_function(request("changeVideo"));
  EXPECT_EQ(script("changeVideo", {L"<video>changed</video>"}), view.scripts().back());

  // The count must stay the same over both refused requests, which shows that no script reached
  // the page.
  const std::size_t before = view.scripts().size();
  EXPECT_EQ("", host.call_function("not a request"));
  EXPECT_EQ("", host.call_function(request("alert(1);x")));  // not a function name: never run
  EXPECT_EQ(before, view.scripts().size());
  // From here on the page reports a script error, which the caller sees as an empty reply.
  failing = true;
  EXPECT_EQ("", host.call_function(request("getVolume")));
}

TEST_F(WebMovie, PageMessagesBecomeCommandsAndCalls) {
  host.load_movie(0, "/p/player.html");
  view.finish_load("file:///p/player.html");
  // The same request as the one posted below, without the JSON escapes: the host must pass it on
  // unescaped and otherwise unchanged.
  const std::string next = "<invoke name=\"video_playNext\" returntype=\"xml\"><arguments></arguments></invoke>";
  view.post_message("{\"command\":\"run\"}");
  view.post_message("{\"command\":\"volumeChange\",\"argument\":\"0.5\"}");
  view.post_message("{\"call\":\"" + std::string("<invoke name=\\\"video_playNext\\\" returntype=\\\"xml\\\">"
                                                 "<arguments></arguments></invoke>") + "\"}");
  // This and the next two are dropped without a trace: text that is not JSON, an object with
  // neither known key, and an array.
  view.post_message("not json");
  view.post_message("{\"other\":1}");
  view.post_message("[\"run\"]");
  // A command without an argument arrives with an empty one.
  EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"run", ""}, {"volumeChange", "0.5"}}), commands);
  EXPECT_EQ(std::vector<std::string>{next}, calls);
}

// The view's scheme serves the page's folder and the local parts of the play
// list last read: on load, and again on each "changeVideo".
TEST_F(WebMovie, ServesThePageFolderAndThePartsOfTheListLastRead) {
  const boost::filesystem::path page = qel_test::fresh_dir("player") / "player.html";
  const boost::filesystem::path parts = qel_test::fresh_dir("parts");
  qel_test::write_file(page, "<html></html>");
  for (const char* name : {"a.mp4", "b.mp4", "c.webm"}) qel_test::write_file(parts / name, name);
  // Takes the name of the list element, because a play list can hold several: chapters, chapters2
  // and chapters3 are used here.
  const auto chapters = [](const std::string& list, const std::vector<std::string>& urls) {
    std::string text = "<" + list + ">";
    for (const std::string& url : urls) text += "<chapter><url>" + url + "</url><duration>3</duration></chapter>";
    return text + "</" + list + ">";
  };
  // Two lists in one file, so parts of both must be served. The http address is not a local file.
  qel_test::write_file(list, "<video>" + chapters("chapters", {(parts / "a.mp4").string(), "http://site/x.mp4"}) +
                                 chapters("chapters2", {(parts / "b.mp4").string()}) + "</video>");
  // A reference, so it follows the host as each list is read.
  const platform::web::served_files& served = host.served();
  // Goes the whole way round: file to address, then address back to file through the view. The
  // result is compared with the canonical path, so links in the temp folder do no harm; the file
  // must exist, or canonical throws.
  const auto serves = [&](const boost::filesystem::path& file) {
    return view.served_file(served.file_address(file)) == boost::filesystem::canonical(file);
  };

  host.load_movie(0, page.string());
  EXPECT_EQ(boost::filesystem::canonical(page), view.served_file(view.loads().at(0).url));
  EXPECT_FALSE(serves(parts / "a.mp4")) << "no list read before the page has loaded";

  view.finish_load(view.loads()[0].url);
  EXPECT_TRUE(serves(parts / "a.mp4"));
  EXPECT_TRUE(serves(parts / "b.mp4"));
  // c.webm lies beside the served parts but is not in the list: being in the same folder is not
  // enough. Nor is the list file itself served.
  EXPECT_FALSE(serves(parts / "c.webm"));
  EXPECT_FALSE(serves(list));

  qel_test::write_file(list, "<video>" + chapters("chapters3", {(parts / "c.webm").string()}) + "</video>");
  host.call_function(request("changeVideo"));
  EXPECT_TRUE(serves(parts / "c.webm"));
  // The new list replaces the old parts instead of adding to them.
  EXPECT_FALSE(serves(parts / "a.mp4"));

  // A text that is no play list leaves no parts at all, so the ones from the list before are
  // withdrawn too.
  qel_test::write_file(list, "not a play list");
  host.call_function(request("changeVideo"));
  EXPECT_FALSE(serves(parts / "c.webm"));
}

}  // namespace
