// The upload editor on the headless back end with the program's skin, the
// real web-API client against the local site and the desktop's double.
#include "client/core/errors.h"
#include "client/core/ui_text.h"
#include "client/ui/dialogs/video_edit.h"
#include "platform/desktop/file_filter.h"
#include "tests/ui/dialogs/editor_fixture.h"

#include <boost/filesystem/path.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <locale>
#include <string>
#include <vector>

namespace {

using namespace platform::skin;
using platform::ui::dialog;
using platform::ui::rich_edit;

// The editor gives its boxes out as const; the tests need to type into them as the user does.
rich_edit& box(const rich_edit& b) { return const_cast<rich_edit&>(b); }

// A test runs the whole path from the file chooser to the closed editor through choose, then reads
// editor.result (1 for OK, 2 for cancel, close or Escape) and editor.entries, which is keyed by
// the path in lower case.
class VideoEditTest : public qel_test::editor_fixture {
 protected:
  void SetUp() override {
    editor_fixture::SetUp();
    editor.set_server(&server);
    editor.set_frame(&frame);
  }
  // The chooser answers these paths; the editor, once shown, does `user`.
  void choose(std::vector<std::string> paths, std::function<void(dialog&)> user) {
    platform::desktop::chosen_files answer;
    answer.cancelled = false;
    for (const std::string& p : paths) answer.paths.emplace_back(p);
    // Both answers are queued before choose_files, which asks the chooser first and then opens the
    // editor. Tests that expect prompts about refused files call answer_prompt ahead of this, as
    // those prompts come before the editor.
    desktop->answer_files(answer);
    ui().push_modal_answer([this, user](dialog& d) {
      // Stays false when the editor never opens, which several tests check.
      shown = true;
      user(d);
    });
    editor.choose_files();
  }
  // Types the whole text of the three boxes.
  void type(const std::wstring& title, const std::wstring& description, const std::wstring& tags) {
    box(editor.title_box()).user_edited(title);
    box(editor.description_box()).user_edited(description);
    box(editor.tags_box()).user_edited(tags);
  }
  VideoEdit editor;
  bool shown = false;
};

TEST_F(VideoEditTest, AChosenFileGetsItsEntryKeyedInLowerCaseAndKeepsItsPath) {
  choose({"/home/u/Videos/Holiday.MP4"}, [&](dialog& d) {
    EXPECT_EQ(L"holiday", editor.title_box().text());
    EXPECT_EQ(L"holiday", editor.description_box().text());
    // The tags start as the first four characters of the base name: "holiday" gives "holi". The
    // tag box takes at most 10.
    EXPECT_EQ(L"holi", editor.tags_box().text());
    EXPECT_EQ(1, find(d, L"radio_banquan_zhuanzai").check());
    EXPECT_EQ(0, find(d, L"radio_banquan_yuanchuang").check());
    EXPECT_EQ(L"娱乐", find(d, L"combo_fenlei").chosen_text());
    EXPECT_EQ(L"不参加活动", find(d, L"comb_acivity").chosen_text());
    EXPECT_EQ(3, find(d, L"comb_acivity").item_total());  // the default and the site's two
    // The item on screen carries the entry's key as its name, which ties the list to
    // editor.entries. Its text and tip are the base name.
    const control item = editor.current();
    EXPECT_EQ(L"/home/u/videos/holiday.mp4", item.name());
    EXPECT_EQ(L"holiday", item.text());
    EXPECT_EQ(L"holiday", item.tip());
    EXPECT_EQ(L"leak_listboxex_edit2", item.props().style);
    EXPECT_TRUE(Plugin_IsVisible(item));
    click(find(d, L"bianji_ok"));
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(1, editor.result);
  ASSERT_EQ(1u, editor.entries.size());
  const Info& info = editor.entries.begin()->second;
  EXPECT_EQ(L"/home/u/videos/holiday.mp4", editor.entries.begin()->first);
  EXPECT_EQ(L"/home/u/videos/holiday.mp4", info.path);
  // The path as chosen is kept beside the lower-case key, because on a case-sensitive file system
  // the key would not open the file.
  EXPECT_EQ(L"/home/u/Videos/Holiday.MP4", info.local_path);
  EXPECT_EQ(L"holiday.mp4", info.file_name);
  EXPECT_EQ(L"holiday", info.base_name);
  EXPECT_EQ(L"holi", info.tags);
  EXPECT_EQ(L"holiday", info.title);
  EXPECT_EQ(L"holiday", info.description);
  // 1 goes with the zhuanzai radio, which is checked at first; the yuanchuang radio gives 2.
  EXPECT_EQ(1, info.source_kind);
  EXPECT_EQ(0, info.privacy);
  EXPECT_EQ(L"public", VideoEdit::privacy_text(info.privacy));
  EXPECT_EQ(7, info.category_id);
  EXPECT_EQ(L"7", info.category_key);
  EXPECT_EQ(L"不参加活动", info.activity.name);
  EXPECT_EQ(L"9719575656", info.activity.app_key);
  EXPECT_EQ(2u, checks());  // the name when chosen, the texts at OK

  ASSERT_EQ(1u, desktop->file_choosers().size());
  const auto& request = desktop->file_choosers()[0].request;
  EXPECT_TRUE(request.multiple);
  EXPECT_EQ(std::wstring(VideoEdit::file_filter), request.filter);
  // Parsing the filter proves that the string is well formed, since a broken one would still equal
  // the constant it came from.
  const auto filter = platform::desktop::parse_filter(request.filter);
  ASSERT_TRUE(filter);
  EXPECT_EQ(10u, filter->size());
  EXPECT_EQ(L"其他格式视频(*.mkv)", filter->back().text);
}

TEST_F(VideoEditTest, RefusedFilesArePromptedAndCaseVariantsAreOneEntry) {
  api.set_sensitive_words({"bad"});
  // Two of the five files are refused, each with its own prompt: notes.txt for its format and
  // bad.mp4 for the word in its name.
  for (int i = 0; i < 2; ++i) answer_prompt();
  choose({"/tmp/notes.txt", "/v/Clip.mp4", "/v/bad.mp4", "/v/holidayavi", "/v/clip.MP4"}, [&](dialog& d) {
    // Items in key order, the first one on screen.
    EXPECT_EQ(L"/v/clip.mp4", editor.current().name());
    click(find(d, L"bianji_cancel"));
  });
  EXPECT_EQ(2, editor.result);
  EXPECT_EQ((std::vector<std::wstring>{L"notes.txt 格式不正确，已被忽略！", L"bad.mp4文件名含有敏感词汇，已被忽略！"}),
            prompts);
  // Of the three files left, Clip.mp4 and clip.MP4 share the key /v/clip.mp4, so two entries
  // remain. Cancel does not empty them.
  ASSERT_EQ(2u, editor.entries.size());
  EXPECT_EQ(L"/v/Clip.mp4", editor.entries.at(L"/v/clip.mp4").local_path);  // the first chosen
  // The name ends in avi without a dot and is still accepted. With no extension to cut off, the
  // whole name becomes the title.
  EXPECT_EQ(L"holidayavi", editor.entries.at(L"/v/holidayavi").title);
}

// A chosen name outside ASCII is read as the UTF-8 it is on disk whatever the
// process's locale: here paths convert by the "C" locale, as under LANG=C.
TEST_F(VideoEditTest, ANonAsciiNameIsReadAsUtf8UnderTheCLocale) {
  // The path locale belongs to the whole process. The destructor puts the old one back even when
  // an ASSERT leaves the test early, so later tests are not affected.
  struct c_locale_paths {
    c_locale_paths() : before(boost::filesystem::path::imbue(std::locale::classic())) {}
    ~c_locale_paths() { boost::filesystem::path::imbue(before); }
    std::locale before;
  } paths;
  choose({"/home/u/视频/夏天的猫.mp4"}, [&](dialog& d) {
    EXPECT_EQ(L"夏天的猫", editor.title_box().text());
    click(find(d, L"bianji_ok"));
  });
  ASSERT_EQ(1u, editor.entries.size());
  const Info& info = editor.entries.begin()->second;
  EXPECT_EQ(L"/home/u/视频/夏天的猫.mp4", info.local_path);
  EXPECT_EQ(L"夏天的猫.mp4", info.file_name);
  EXPECT_EQ(L"夏天的猫", info.base_name);
  // The name has exactly four characters, so the four-character cut keeps all of it. A cut counted
  // in UTF-8 bytes would have kept only the first character and part of the second.
  EXPECT_EQ(L"夏天的猫", info.tags);
}

TEST_F(VideoEditTest, WhenEveryFileIsRefusedTheEditorStaysClosed) {
  // 7 is neither OK nor cancel, so finding it unchanged shows that no editor run wrote a result.
  editor.result = 7;
  answer_prompt();
  choose({"/tmp/notes.txt"}, [](dialog&) { ADD_FAILURE() << "the editor was shown"; });
  EXPECT_FALSE(shown);
  EXPECT_EQ(7, editor.result);
  EXPECT_TRUE(editor.entries.empty());
  EXPECT_EQ(1u, ui().modal_runs());  // the prompt only

  desktop->answer_files({});  // cancelled
  editor.choose_files();
  EXPECT_EQ(7, editor.result);
  EXPECT_EQ(1u, ui().modal_runs());
}

TEST_F(VideoEditTest, OkWithAnEmptyFieldPromptsTheFirstMessageThatApplies) {
  // These are the seven ways to leave at least one of three fields empty. Each has a message
  // naming exactly the missing fields.
  const struct {
    const wchar_t* title;
    const wchar_t* description;
    const wchar_t* tags;
    const wchar_t* message;
  } cases[] = {
      {L"", L"", L"", L"请填写标题、简介、标签！"}, {L"", L"", L"t", L"请填写标题和简介！"},
      {L"", L"d", L"", L"请填写标题和标签！"},    {L"x", L"", L"", L"请填写简介和标签！"},
      {L"", L"d", L"t", L"请填写标题！"},         {L"x", L"", L"t", L"请填写简介！"},
      {L"x", L"d", L"", L"请填写标签！"},
  };
  for (const auto& c : cases) {
    // The prompts pile up in the fixture, so they are cleared for each round.
    prompts.clear();
    const std::size_t checks_before = checks();
    choose({"/v/a.mp4"}, [&](dialog& d) {
      type(c.title, c.description, c.tags);
      // The prompt opens inside the click on OK, so its answer is queued just before that click,
      // with the editor already running.
      answer_prompt();
      click(find(d, L"bianji_ok"));
      EXPECT_FALSE(d.ended()) << c.message;
      click(find(d, L"bianji_cancel"));
    });
    EXPECT_EQ(std::vector<std::wstring>{c.message}, prompts);
    // Choosing the file costs one check. A second one here would mean that incomplete texts were
    // sent to the site.
    EXPECT_EQ(checks_before + 1, checks()) << "only the file's name was checked";
    EXPECT_EQ(2, editor.result);
  }

  const std::size_t checks_before = checks();
  choose({"/v/a.mp4"}, [&](dialog& d) {
    type(L"标题", L"简介", L"标签");
    click(find(d, L"bianji_ok"));
  });
  EXPECT_EQ(1, editor.result);
  // With all fields filled there are two checks: the file's name and then the texts.
  EXPECT_EQ(checks_before + 2, checks());
  const std::string body = api.received(fakesite::web_api::check_path).back().body;
  // The narrow literal is compared with the decoded form, so the wide text has to arrive as UTF-8.
  EXPECT_EQ("简介", fakesite::form_value(body, "description"));
  EXPECT_EQ(L"标题", editor.entries.begin()->second.title);
}

TEST_F(VideoEditTest, ChoicesAndRadiosChangeTheEntryOnScreen) {
  choose({"/v/a.mp4"}, [&](dialog& d) {
    // The qualifier is needed because the fixture's own choose hides the toolkit's function of
    // that name.
    platform::skin::choose(find(d, L"combo_fenlei"), 1);
    // Entry 0 is the built-in default, so entry 2 is the second of the site's activities.
    platform::skin::choose(find(d, L"comb_acivity"), 2);
    click(find(d, L"radio_banquan_yuanchuang"));
    click(find(d, L"bianji_ok"));
  });
  const Info& info = editor.entries.begin()->second;
  EXPECT_EQ(9, info.category_id);
  EXPECT_EQ(L"9", info.category_key);
  EXPECT_EQ(L"冬季", info.activity.name);
  EXPECT_EQ(L"key-2", info.activity.app_key);
  EXPECT_EQ(L"ev-2", info.activity.event_id);
  EXPECT_EQ(2, info.source_kind);
}

TEST_F(VideoEditTest, FailedListQueriesGiveBalloonsAndNoCategory) {
  // The failing replies are set before choose, because the editor asks for its lists while
  // opening.
  api.http().on("POST", fakesite::web_api::categories_path, fakesite::reply::hang_up());
  api.http().on("POST", fakesite::web_api::activities_path, fakesite::reply::hang_up());
  choose({"/v/a.mp4"}, [&](dialog& d) {
    EXPECT_EQ(0, find(d, L"combo_fenlei").item_total());
    // The one entry left is the default activity, which does not come from the site. The
    // categories have no such default, so their list is empty.
    EXPECT_EQ(1, find(d, L"comb_acivity").item_total());
    click(find(d, L"bianji_ok"));
  });
  // Missing lists do not block OK. The entry is saved with category 0 and an empty key, not with
  // the text "0".
  EXPECT_EQ(1, editor.result);
  ASSERT_EQ(2u, frame.balloons.size());
  for (const auto& b : frame.balloons) EXPECT_EQ(L"error", b.title);
  const Info& info = editor.entries.begin()->second;
  EXPECT_EQ(0, info.category_id);
  EXPECT_EQ(L"", info.category_key);
  EXPECT_EQ(L"9719575656", info.activity.app_key);
}

TEST_F(VideoEditTest, LeavingAnItemNeedsItFilledAndFreeOfForbiddenWords) {
  api.set_sensitive_words({"forbiddenword"});
  choose({"/v/a.mp4", "/v/b.mp4"}, [&](dialog& d) {
    const control first = editor.current();
    const control second = first.next_sibling();
    ASSERT_EQ(L"/v/b.mp4", second.name());
    // A click on the second item's name.
    const control second_label = second.first_child();

    type(L"a forbiddenword", L"d", L"t");
    // The move is refused: current item, selection and styles all go back to the first item, and
    // the typed text stays in the box.
    click(second_label);
    EXPECT_EQ(first, editor.current());
    EXPECT_TRUE(first.selected());
    EXPECT_FALSE(second.selected());
    EXPECT_EQ(L"leak_listboxex_edit2", first.props().style);
    EXPECT_EQ(L"leak_listboxex_edit", second.props().style);
    EXPECT_EQ(qel::ui_text[89], find(d, L"ErrorButton").text());
    EXPECT_EQ(L"a forbiddenword", editor.title_box().text());

    type(L"", L"d", L"t");
    // An empty field is reported by a prompt, unlike the forbidden word, which went to the error
    // line.
    answer_prompt();
    click(second_label);
    EXPECT_EQ(first, editor.current());
    EXPECT_EQ(std::vector<std::wstring>{L"请填写标题！"}, prompts);

    type(L"a", L"d", L"t");
    // Now the move succeeds. The first item's texts are stored, the boxes load the second item's,
    // and the old error is cleared.
    click(second_label);
    EXPECT_EQ(second, editor.current());
    EXPECT_EQ(L"", find(d, L"ErrorButton").text());
    EXPECT_EQ(L"b", editor.title_box().text());
    EXPECT_EQ(L"leak_listboxex_edit2", second.props().style);
    EXPECT_EQ(L"leak_listboxex_edit", first.props().style);

    // The words cannot be checked: a balloon, the item kept, the dialog open.
    cut_check_replies();
    click(first.first_child());
    EXPECT_EQ(second, editor.current());
    ASSERT_EQ(1u, frame.balloons.size());
    EXPECT_EQ(L"error", frame.balloons[0].title);
    EXPECT_FALSE(d.ended());

    // OK alike.
    click(find(d, L"bianji_ok"));
    EXPECT_EQ(2u, frame.balloons.size());
    EXPECT_FALSE(d.ended());
    click(find(d, L"bianji_cancel"));
  });
  EXPECT_EQ(2, editor.result);
  // The title was stored when the first item was left, so it is there although the editor was
  // cancelled afterwards.
  EXPECT_EQ(L"a", editor.entries.at(L"/v/a.mp4").title);
}

TEST_F(VideoEditTest, AnErrorOfTheNameCheckReachesTheCaller) {
  cut_check_replies();
  // The name check runs before the editor opens, so its error passes out of choose_files. Once the
  // editor is open, a failed check becomes a balloon instead.
  EXPECT_THROW(choose({"/v/a.mp4"}, [](dialog&) { ADD_FAILURE() << "the editor was shown"; }), qel::io_error);
  EXPECT_FALSE(shown);
}

// The name check on a site that keeps silent gives the UI thread back with a
// time-out (the limits are short here), which reaches the caller as any
// failure of the check does.
TEST_F(VideoEditTest, ANameCheckOnAStalledSiteTimesOutToTheCaller) {
  fakesite::reply stalled = fakesite::reply::text("late");
  // The reply would take an hour and the client waits 300 ms, so the time-out decides the outcome
  // by a wide margin.
  stalled.delay = std::chrono::hours(1);
  api.http().on("POST", fakesite::web_api::check_path, stalled);
  // Only the receive limit is shortened; the others stay as they are for synchronous calls.
  qel::http_limits quick = qel::server::sync_call_limits();
  quick.receive_ms = 300;
  qel::server short_waits(quick);
  editor.set_server(&short_waits);
  try {
    choose({"/v/a.mp4"}, [](dialog&) { ADD_FAILURE() << "the editor was shown"; });
    ADD_FAILURE() << "no error";
  } catch (const qel::io_error& e) {
    // The error's details are optional, so they are checked for null before the code is read.
    ASSERT_NE(nullptr, qel::error_param(e));
    EXPECT_EQ(platform::winhttp::error_timeout, qel::error_param(e)->code);
  }
  EXPECT_FALSE(shown);
}

TEST_F(VideoEditTest, TheBoxesHaveTheirLimitsAndFormat) {
  choose({"/v/a.mp4"}, [&](dialog& d) {
    const struct {
      const rich_edit& box;
      const wchar_t* place;
      int id;
      std::size_t limit;
      bool multi_line;
    } boxes[] = {{editor.title_box(), L"richedit_biaoti", 152, 50, false},
                 {editor.description_box(), L"richedit_jianjie", 148, 250, true},
                 {editor.tags_box(), L"richedit_biaoqian", 147, 10, false}};
    for (const auto& b : boxes) {
      EXPECT_EQ(b.id, b.box.id());
      EXPECT_EQ(b.limit, b.box.limit());
      EXPECT_EQ(b.multi_line, b.box.has_style(rich_edit::multi_line));
      EXPECT_EQ(b.box.handle(), find(d, b.place).props().hosted);
      EXPECT_EQ(platform::ui::rgb(0xAF, 0xAF, 0xAF), b.box.default_format().colour);
      EXPECT_EQ(L"新宋体", b.box.default_format().face);
      // 300 characters are more than any of the limits, so each box must cut the text to its own:
      // 50, 250 and 10.
      box(b.box).user_edited(std::wstring(300, L'长'));
      EXPECT_EQ(b.limit, b.box.text().size());
    }
    click(find(d, L"bianji_close"));
  });
  EXPECT_EQ(2, editor.result);
}

TEST_F(VideoEditTest, PrivacyTexts) {
  EXPECT_EQ(L"public", VideoEdit::privacy_text(0));
  EXPECT_EQ(L"friend_only", VideoEdit::privacy_text(1));
  EXPECT_EQ(L"self_only", VideoEdit::privacy_text(2));
  // 3 and -1 lie just outside the known range of 0 to 2 on either side, and both get the fallback
  // text.
  EXPECT_EQ(L"unkonwn", VideoEdit::privacy_text(3));
  EXPECT_EQ(L"unkonwn", VideoEdit::privacy_text(-1));
}

TEST_F(VideoEditTest, TheEnglishSkinHoldsTheEditor) {
  load_skin("Skin_EN");
  choose({"/v/a.mp4"}, [&](dialog& d) {
    // Only the skin is switched here, without use_english_texts, so the default activity's name
    // has to follow the skin.
    EXPECT_EQ(L"No activity", find(d, L"comb_acivity").chosen_text());
    ui().escape(d);
  });
  EXPECT_EQ(2, editor.result);
}

}  // namespace
