// The web view without a display: script texts (JSON literals, function
// names, file addresses), the recording double, and the guard that keeps the
// loaded and message handlers from being re-entered.
#include "platform/skin/toolkit.h"
#include "platform/web/script_text.h"
#include "platform/web/web_view_double.h"
#include "tests/platform/skin_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform::web;

TEST(ScriptText, StringsBecomeJsonLiterals) {
  struct row {
    std::wstring text;
    std::string literal;
  };
  const std::vector<row> rows = {
      {L"", "\"\""},
      {L"plain", "\"plain\""},
      {L"a\"b\\c", "\"a\\\"b\\\\c\""},
      {L"line\nnext\r\t", "\"line\\nnext\\r\\t\""},
      {L"</script>", "\"</script>\""},
      {L"\u2028\u2029", "\"\\u2028\\u2029\""},
      {L"评论", "\"\\u8bc4\\u8bba\""},
      {L"\U0001F600", "\"\\ud83d\\ude00\""},
      {L"'); alert(1); ('", "\"'); alert(1); ('\""},
  };
  for (const row& r : rows) EXPECT_EQ(r.literal, json_literal(r.text));
}

TEST(ScriptText, FunctionNamesCallsAndExistenceTests) {
  for (const char* good : {"loadData", "_x", "$", "player.setVolume", "a1.b2.c3"}) {
    EXPECT_TRUE(is_function_name(good)) << good;
  }
  // A name is one or more parts joined by single dots, and no part may be empty or start with a
  // digit. Anything else could put more than a name into the script, so call_text and exists_text
  // give no text for it.
  for (const char* bad : {"", "1a", "a.", ".a", "a..b", "a b", "a()", "a;b", "alert(1)//", "评论"}) {
    EXPECT_FALSE(is_function_name(bad)) << bad;
  }
  EXPECT_EQ("loadData(\"x\", \"y\\\"\")", call_text("loadData", {L"x", L"y\""}));
  EXPECT_EQ("f()", call_text("f", {}));
  EXPECT_EQ(std::nullopt, call_text("f(1);g", {}));
  EXPECT_EQ("String(typeof loadData === 'function')", exists_text("loadData"));
  // The object is tested before its member is read, since reading b from a missing or null a would
  // throw. The null test is needed because typeof null is 'object' too.
  EXPECT_EQ("String(typeof a === 'object' && a !== null && typeof a.b === 'function')", exists_text("a.b"));
  EXPECT_EQ(std::nullopt, exists_text("a b"));
}

TEST(ScriptText, FileAddressesAreEncoded) {
  EXPECT_EQ("file:///opt/orvane/message_pc_cn.html", file_address("/opt/orvane/message_pc_cn.html"));
  // A bare # or ? would start the fragment or the query, and a bare % would be read as the start
  // of an escape. Letters outside ASCII are encoded byte by byte from their UTF-8 form.
  EXPECT_EQ("file:///tmp/a%20b%23c%3F%25.html", file_address("/tmp/a b#c?%.html"));
  EXPECT_EQ("file:///tmp/%E8%AF%84.html", file_address("/tmp/\xE8\xAF\x84.html"));
}

class WebViewDouble : public qel_test::headless_ui {
 protected:
  web_view_double view;
};

TEST_F(WebViewDouble, HostedInAPlaceholderLoadsAndRecords) {
  const auto skin = platform::skin::LoadStyleW(qel_test::test_skin_config("web").c_str());
  ASSERT_NE(0u, skin);
  platform::ui::window frame;
  ASSERT_TRUE(frame.create_frame(L"web"));
  ASSERT_EQ(1, platform::skin::WindowManager_Attach(skin, frame.handle(), L"web_window"));
  // The view needs its own window before the placeholder can host it, as host_window takes its
  // handle.
  ASSERT_TRUE(view.create_child(frame, 1009));
  EXPECT_TRUE(platform::skin::GetPluginByName(frame.handle(), L"web_host").host_window(view.handle()));

  view.load_file("/opt/orvane/message_pc_en.html");
  view.load_string("<p>hi</p>", "file:///opt/orvane/");
  ASSERT_EQ(2u, view.loads().size());
  EXPECT_EQ("file:///opt/orvane/message_pc_en.html", view.loads()[0].url);
  EXPECT_EQ("<p>hi</p>", view.loads()[1].html);

  // Plays the page's part: the existence test gets "true" and any other script gets "done".
  view.answer = [](const std::string& script, std::string&) -> std::optional<std::string> {
    if (script.rfind("String(typeof", 0) == 0) return std::string("true");
    return std::string("done");
  };
  EXPECT_TRUE(view.has_function("loadData"));
  EXPECT_EQ("done", view.call("loadData", {L"<iContents/>"}));
  EXPECT_FALSE(view.call("load Data", {}).has_value());
  EXPECT_EQ("not a function name: load Data", view.last_error());
  // The existence test and the call. The bad name was turned down before any script was run, so it
  // left no entry.
  ASSERT_EQ(2u, view.scripts().size());
  EXPECT_EQ("loadData(\"<iContents/>\")", view.scripts()[1]);

  view.destroy();
  frame.destroy();
  platform::skin::ReleaseStyle(skin);
}

TEST_F(WebViewDouble, AFailedScriptTellsWhy) {
  EXPECT_FALSE(view.run_script("1").has_value());
  EXPECT_EQ("no page", view.last_error());
  // A script fails by returning no value, with the reason in the second argument, which last_error
  // then reports.
  view.answer = [](const std::string&, std::string& error) -> std::optional<std::string> {
    error = "ReferenceError: Can't find variable: loadData";
    return std::nullopt;
  };
  EXPECT_FALSE(view.call("loadData", {L""}).has_value());
  EXPECT_EQ("ReferenceError: Can't find variable: loadData", view.last_error());
  // A script that fails counts as the function not being there.
  EXPECT_FALSE(view.has_function("loadData"));
}

TEST_F(WebViewDouble, AVetoedAddressIsNotFollowed) {
  std::vector<std::string> asked;
  view.on_navigating = [&](const std::string& url) {
    asked.push_back(url);
    // Returning false vetoes the address: follow then gives false and no load is recorded, though
    // the handler was asked.
    return url != "app:next_page";
  };
  EXPECT_FALSE(view.follow("app:next_page"));
  EXPECT_TRUE(view.follow("file:///opt/orvane/message_pc_cn.html"));
  EXPECT_EQ((std::vector<std::string>{"app:next_page", "file:///opt/orvane/message_pc_cn.html"}), asked);
  ASSERT_EQ(1u, view.loads().size());
  EXPECT_EQ("file:///opt/orvane/message_pc_cn.html", view.loads()[0].url);
}

TEST_F(WebViewDouble, HandlersAreNotReenteredByEventsInsideAScript) {
  // While a script runs, the page reports a load again and posts a message,
  // as WebKit does inside RunScript's nested loop.
  int depth = 0, deepest = 0;
  std::vector<std::string> seen;
  view.answer = [&](const std::string&, std::string&) -> std::optional<std::string> {
    view.finish_load("file:///b.html");
    view.post_message("inside");
    return std::string("ok");
  };
  view.on_loaded = [&](const std::string& url) {
    deepest = std::max(deepest, ++depth);
    seen.push_back("loaded " + url);
    // Only the first page runs a script. Each script reports another load, so running one for
    // b.html too would never end.
    if (url == "file:///a.html") {
      EXPECT_EQ("ok", view.run_script("loadData('')"));
      seen.push_back("script done");
    }
    --depth;
  };
  view.on_message = [&](const std::string& text) {
    deepest = std::max(deepest, ++depth);
    seen.push_back("message " + text);
    --depth;
  };
  view.finish_load("file:///a.html");
  EXPECT_EQ(1, deepest);
  // The load of b.html and the message both come up while the handler for a.html waits for its
  // script. They are held until that handler returns, so "script done" precedes them and the depth
  // stays at 1.
  EXPECT_EQ((std::vector<std::string>{"loaded file:///a.html", "script done", "loaded file:///b.html",
                                      "message inside"}),
            seen);
}

TEST_F(WebViewDouble, AScriptInsideAScriptIsRefused) {
  // Starts with a value so that the empty result below proves the inner call was made and refused.
  std::optional<std::string> inner = std::string("not run");
  view.answer = [&](const std::string& script, std::string&) -> std::optional<std::string> {
    if (script == "outer") inner = view.run_script("inner");
    return script;
  };
  EXPECT_EQ("outer", view.run_script("outer"));
  EXPECT_EQ(std::nullopt, inner);
  EXPECT_EQ("a script is already running", view.last_error());
  // The refusal does not block the view: once the outer script has ended, the next one runs.
  EXPECT_EQ("later", view.run_script("later"));
}

TEST_F(WebViewDouble, WorkWhenFreeWaitsForTheScriptRunningThenComesInOrder) {
  std::vector<std::string> seen;
  view.answer = [&](const std::string& script, std::string&) -> std::optional<std::string> {
    seen.push_back(script);
    if (script == "outer") {
      // Run directly here, the inner script would be refused. Held until the outer one ends, it
      // adds "inner" twice: once from the answer and once as the result.
      view.when_free([&] { seen.push_back(view.run_script("inner").value_or("refused")); });
      view.post_message("posted");
    }
    return script;
  };
  view.on_message = [&](const std::string& text) { seen.push_back(text); };
  // No script is running yet, so this work runs before when_free returns.
  view.when_free([&] { seen.push_back("free at once"); });
  EXPECT_EQ("outer", view.run_script("outer"));
  EXPECT_EQ((std::vector<std::string>{"free at once", "outer", "inner", "inner", "posted"}), seen);
}

TEST_F(WebViewDouble, MessagesArriveInOrder) {
  std::vector<std::string> seen;
  view.on_message = [&](const std::string& text) {
    seen.push_back(text);
    // Posted while the handler runs, this message waits for the handler to return. It is still
    // delivered before the outer post_message returns, and so ahead of "second".
    if (text == "first") view.post_message("from the handler");
  };
  view.post_message("first");
  view.post_message("second");
  EXPECT_EQ((std::vector<std::string>{"first", "from the handler", "second"}), seen);
}

}  // namespace
