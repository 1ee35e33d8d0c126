// The settings file: first start, the main frame's start-up sequence, reading
// in any order, refusals, flags, text round trips, write failures and the
// start-with-session link. Every case runs in a process of its own with fresh
// XDG folders (tests/support/test_main.cpp).
#include "client/controllers/config_controler.h"

#include "client/core/files.h"
#include "platform/folders/folders.h"
#include "tests/support/client_checks.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;

// Compared with what thrown_io_error returns, so a case pins both the number and the message of
// the failure.
const std::pair<int, std::string> load_failure{1, "config_controler::Load--->读取配置文件失败"};
const std::pair<int, std::string> save_failure{1, "config_controler::Save--->写文件失败"};

// Records each notice: the observer's name and the shutdown type it read.
struct notices {
  std::vector<std::string> names;
  std::vector<int> shuttypes;
};

// Observers given the same notices append to the same lists, so the order of names is the order in
// which they were called. The notices object is held by reference and must outlive the last
// notification.
class recording_observer : public Observer {
 public:
  recording_observer(const std::string& name, notices& into) : name_(name), into_(into) {}
  void update(Subject* subject) override {
    auto* settings = dynamic_cast<qel::config_controler*>(subject);
    // A failed assertion returns from update at once, so the null pointer is not dereferenced
    // below.
    ASSERT_NE(settings, nullptr);
    into_.names.push_back(name_);
    into_.shuttypes.push_back(settings->shuttype);
  }

 private:
  std::string name_;
  notices& into_;
};

fs::path data_folder() { return platform::temp_folder() / "Orvane"; }
fs::path settings_file() { return data_folder() / "config.xml"; }
fs::path startup_link() { return fs::path(std::getenv("XDG_CONFIG_HOME")) / "autostart" / "Orvane.desktop"; }

// A settings file from its four parts, in the order given.
std::string settings_text(const std::string& common, const std::string& download, const std::string& upload,
                          const std::string& shutdown) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>" + common + download + upload + shutdown +
         "</config>\n";
}

// The numbers in these parts (200, 5, 2, 3, 40) differ from the defaults (1024, 3, 3, 1, 15) and
// from the 77 of mark, so a field that Load skipped is noticed.
const std::string common_part =
    "<common><autorun>false</autorun><affirm>false</affirm><prompt>true</prompt><pallet>false</pallet></common>";
const std::string download_part =
    "<download><path>/v/</path><maxsize>200</maxsize><maxdowncount>5</maxdowncount></download>";
const std::string upload_part = "<upload><maxupcount>2</maxupcount></upload>";
const std::string shutdown_part = "<shutdown><shuttype>3</shuttype><time>40</time></shutdown>";

// Makes the folder first, since a case may write its file before any settings object has saved
// one.
void write_settings(const std::string& text) {
  fs::create_directories(data_folder());
  qel_test::write_file(settings_file(), text);
}

// The five numbers in field order: maxsize, maxdowncount, maxupcount,
// shuttype, time.
std::vector<int> numbers_of(const qel::config_controler& c) {
  // As one vector, a mismatch prints all five values together.
  return {c.maxsize, c.maxdowncount, c.maxupcount, c.shuttype, c.time};
}

// Fields set apart from every default and every value of the files above.
void mark(qel::config_controler& c) {
  // False is the opposite of each flag's default, so a reset to defaults cannot pass unnoticed.
  c.autorun = c.affirm = c.prompt = c.pallet = false;
  c.path = L"marked";
  c.maxsize = c.maxdowncount = c.maxupcount = c.shuttype = c.time = 77;
}

void expect_marked(const qel::config_controler& c) {
  EXPECT_FALSE(c.autorun || c.affirm || c.prompt || c.pallet);
  EXPECT_EQ(L"marked", c.path);
  EXPECT_EQ(std::vector<int>(5, 77), numbers_of(c));
}

// Includes autorun, so after a Load that cleared it for want of a link the caller must set it back
// before calling this.
void expect_defaults(const qel::config_controler& c) {
  EXPECT_TRUE(c.autorun && c.affirm && c.prompt && c.pallet);
  EXPECT_EQ(platform::from_path(platform::documents_folder() / "orvane" / "download") + L"/", c.path);
  EXPECT_EQ((std::vector<int>{1024, 3, 3, 1, 15}), numbers_of(c));
}

TEST(ConfigControler, ConstructorHoldsDefaultsWithoutMakingTheFolder) {
  qel::config_controler c;
  expect_defaults(c);
  // The constructor only names the download folder; the first Load makes it, as the next case
  // shows.
  EXPECT_FALSE(fs::exists(platform::documents_folder() / "orvane"));
}

TEST(ConfigControler, FirstStartWritesDefaultsAndTheFramesSequenceNotifiesTwiceInAttachOrder) {
  notices seen;
  recording_observer common("common", seen), download("download", seen), upload("upload", seen),
      shutdown("shutdown", seen);
  qel::config_controler c;
  // The order of this list is the order the notices are expected in.
  for (Observer* o : std::vector<Observer*>{&common, &download, &upload, &shutdown}) c.attach(o);

  // A stray value that Load must overwrite when it falls back to the defaults.
  c.time = 99;
  // False tells that no file was there. Load then sets the defaults and saves them, which gives
  // the first four notices.
  EXPECT_FALSE(c.Load());
  expect_defaults(c);
  EXPECT_TRUE(fs::is_directory(platform::documents_folder() / "orvane" / "download"));
  const std::string first = qel_test::slurp(settings_file());
  const std::string documents = platform::documents_folder().string();
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
      "<config>\n"
      "  <common>\n    <autorun>true</autorun>\n    <affirm>true</affirm>\n"
      "    <prompt>true</prompt>\n    <pallet>true</pallet>\n  </common>\n"
      "  <download>\n    <path>" + documents + "/orvane/download/</path>\n"
      "    <maxsize>1024</maxsize>\n    <maxdowncount>3</maxdowncount>\n  </download>\n"
      "  <upload>\n    <maxupcount>3</maxupcount>\n  </upload>\n"
      "  <shutdown>\n    <shuttype>1</shuttype>\n    <time>15</time>\n  </shutdown>\n"
      "</config>\n",
      first);

  // Already the value held, so the Save below writes the same bytes again, yet it still notifies
  // all four observers.
  c.shuttype = 1;
  c.Save();
  EXPECT_EQ(first, qel_test::slurp(settings_file()));
  const std::vector<std::string> order{"common", "download", "upload", "shutdown"};
  std::vector<std::string> twice(order);
  twice.insert(twice.end(), order.begin(), order.end());
  EXPECT_EQ(twice, seen.names);

  // A later start reads what was written and notifies only on its own save.
  qel::config_controler next;
  recording_observer again("again", seen);
  next.attach(&again);
  // With every field moved away from its default, the check at the end shows that the values came
  // from the file.
  mark(next);
  EXPECT_TRUE(next.Load());
  // Four observers times two saves make eight; a notice from this Load would have added a ninth.
  EXPECT_EQ(8u, seen.names.size());
  EXPECT_FALSE(next.autorun);  // no start-with-session link yet
  // Puts back the one field the missing link cleared, so that expect_defaults can judge the
  // others.
  next.autorun = true;
  expect_defaults(next);
}

TEST(ConfigControler, ChildrenInAnyOrderLoad) {
  // The four parts and the children of download and common all stand in an order that Save does
  // not write.
  write_settings(
      "<config>" + shutdown_part + upload_part +
      "<download><maxdowncount>5</maxdowncount><path>/v/</path><maxsize>200</maxsize></download>"
      "<common><pallet>false</pallet><prompt>true</prompt><affirm>false</affirm><autorun>false</autorun></common>"
      "</config>");
  qel::config_controler c;
  // The marks leave prompt false and the numbers at 77, so the values expected below must come
  // from the file.
  mark(c);
  EXPECT_TRUE(c.Load());
  EXPECT_FALSE(c.autorun);
  EXPECT_FALSE(c.affirm);
  EXPECT_TRUE(c.prompt);
  EXPECT_FALSE(c.pallet);
  EXPECT_EQ(L"/v/", c.path);
  EXPECT_EQ((std::vector<int>{200, 5, 2, 3, 40}), numbers_of(c));
}

TEST(ConfigControler, FilesThatDoNotFitAreRefusedAndChangeNothing) {
  // The NUL row has a complete document after the NUL, which must not be picked up. The cut at 120
  // characters falls inside the common part. 4294967296 is 2^32, one more than 32 bits hold. The
  // minus sign is refused for maxupcount but not in itself: shuttype takes -2 in a later case.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"only a NUL", std::string(1, '\0') + settings_text(common_part, download_part, upload_part, shutdown_part)},
      {"not XML", "settings"},
      {"cut short", settings_text(common_part, download_part, upload_part, shutdown_part).substr(0, 120)},
      {"another root", "<settings>" + common_part + download_part + upload_part + shutdown_part + "</settings>"},
      {"missing pallet",
       settings_text("<common><autorun>true</autorun><affirm>true</affirm><prompt>true</prompt></common>",
                     download_part, upload_part, shutdown_part)},
      {"missing upload", settings_text(common_part, download_part, "", shutdown_part)},
      {"count not a number",
       settings_text(common_part,
                     "<download><path>/v/</path><maxsize>200</maxsize><maxdowncount>many</maxdowncount></download>",
                     upload_part, shutdown_part)},
      {"negative unsigned",
       settings_text(common_part, download_part, "<upload><maxupcount>-1</maxupcount></upload>", shutdown_part)},
      {"past 32 bits",
       settings_text(common_part, download_part, upload_part,
                     "<shutdown><shuttype>1</shuttype><time>4294967296</time></shutdown>")},
      {"empty number",
       settings_text(common_part, download_part, upload_part, "<shutdown><shuttype></shuttype><time>1</time></shutdown>")},
  };
  for (const auto& row : cases) {
    // Each row replaces the file and uses a new settings object, so no row depends on the one
    // before it.
    write_settings(row.text);
    notices seen;
    recording_observer observer("o", seen);
    qel::config_controler c;
    c.attach(&observer);
    mark(c);
    // In the rows with a bad shutdown part, everything before it reads well. The marks must
    // survive even then, so Load may not assign fields as it goes along.
    EXPECT_EQ(load_failure, qel_test::thrown_io_error([&] { c.Load(); })) << row.name;
    expect_marked(c);
    EXPECT_TRUE(seen.names.empty()) << row.name;
    // A refused file stays as it is, byte for byte; the defaults are written only when there is no
    // file.
    EXPECT_EQ(row.text, qel_test::slurp(settings_file())) << row.name;
  }
}

TEST(ConfigControler, FlagsReadTrueOrOneAsTrue) {
  // White space around the text is dropped, then just "true" and "1" count, case included. Any
  // other text in the table, even an empty one, reads as false instead of refusing the file,
  // unlike an empty number.
  const struct {
    const char* text;
    bool value;
  } cases[] = {{"true", true}, {"1", true}, {" true ", true}, {"\n1\t", true}, {"yes", false},
               {"TRUE", false}, {"0", false}, {"false", false}, {"", false}};
  for (const auto& row : cases) {
    write_settings(settings_text("<common><autorun>true</autorun><affirm>true</affirm><prompt>" +
                                     std::string(row.text) + "</prompt><pallet>true</pallet></common>",
                                 download_part, upload_part, shutdown_part));
    // The constructor leaves prompt true, so the false rows show that Load assigned it.
    qel::config_controler c;
    c.Load();
    EXPECT_EQ(row.value, c.prompt) << "'" << row.text << "'";
  }
}

TEST(ConfigControler, NumbersTakeSignsAndSpaceAndKeepTheirBits) {
  // The space and plus sign around 7 are accepted. 4294967295 is 2^32 - 1, whose bits in an int
  // field read as -1, while shuttype is signed in the file too and takes -2 directly.
  write_settings(settings_text(
      common_part, "<download><path>/v/</path><maxsize> +7 </maxsize><maxdowncount>4294967295</maxdowncount></download>",
      upload_part, "<shutdown><shuttype>-2</shuttype><time>0</time></shutdown>"));
  qel::config_controler c;
  ASSERT_TRUE(c.Load());
  EXPECT_EQ((std::vector<int>{7, -1, 2, -2, 0}), numbers_of(c));

  // Saved as the file's unsigned number, read back to the same field.
  c.Save();
  // The -1 goes out as 4294967295, because a count with a minus sign can be refused on reading; a
  // new object proves that the value came back from the file.
  qel::config_controler again;
  again.Load();
  EXPECT_EQ(-1, again.maxdowncount);
}

TEST(ConfigControler, NonAsciiPathSurvivesSaveAndLoad) {
  qel::config_controler c;
  // Mixes characters of two and three UTF-8 bytes, a space, and the three characters XML must
  // escape.
  c.path = L"/home/用户/视频 下载/é&<>/";
  c.Save();
  // Checks the bytes in the file as well, since a wrong encoding undone by the same wrong decoding
  // would pass the round trip alone.
  EXPECT_NE(std::string::npos, qel_test::slurp(settings_file()).find("/home/用户/视频 下载/é&amp;&lt;&gt;/"));
  qel::config_controler again;
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(c.path, again.path);
}

TEST(ConfigControler, UnwritableDataFolderThrowsAndNotifiesNobody) {
  // The data folder's name is taken by a plain file: no one can write inside it.
  qel_test::write_file(data_folder(), "not a folder");
  notices seen;
  recording_observer observer("o", seen);
  qel::config_controler c;
  c.attach(&observer);
  // Differs from the default 1, so the check after the failure can tell a kept value from a reset
  // one.
  c.shuttype = 3;
  EXPECT_EQ(save_failure, qel_test::thrown_io_error([&] { c.Save(); }));
  // A failed write does not roll the fields back; the object keeps what the caller set, and only
  // the notice is withheld.
  EXPECT_EQ(3, c.shuttype);
  EXPECT_TRUE(seen.names.empty());

  // Load finds no file, so it writes the defaults, which fails the same way.
  EXPECT_EQ(save_failure, qel_test::thrown_io_error([&] { c.Load(); }));
  // The defaults written by a first Load follow the same rule: no notice without a finished save.
  EXPECT_TRUE(seen.names.empty());
}

TEST(ConfigControler, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  // config.xml is a folder that holds a file: renaming over it fails.
  fs::create_directories(settings_file());
  // This file also shows afterwards that the failed save did not clear away what stood at the
  // target.
  qel_test::write_file(settings_file() / "kept", "old");
  qel::config_controler c;
  EXPECT_EQ(save_failure, qel_test::thrown_io_error([&] { c.Save(); }));
  EXPECT_EQ("old", qel_test::slurp(settings_file() / "kept"));
  // The final dot in "config.xml." matters: it matches a temporary name built by adding to the
  // target's name, but not config.xml itself, which is still in the folder.
  for (const auto& entry : fs::directory_iterator(data_folder()))
    EXPECT_EQ(std::string::npos, entry.path().filename().string().find("config.xml."))
        << entry.path().string();
}

TEST(ConfigControler, AutorunFollowsTheStartupLink) {
  // Only autorun varies, so a changed result can come only from the file's flag or the link.
  const auto settings_with_autorun = [](const char* value) {
    return settings_text("<common><autorun>" + std::string(value) +
                             "</autorun><affirm>true</affirm><prompt>true</prompt><pallet>true</pallet></common>",
                         download_part, upload_part, shutdown_part);
  };
  qel::config_controler c;

  write_settings(settings_with_autorun("true"));
  ASSERT_TRUE(c.Load());
  // The file says true, but without a link the program would not start with the session, so the
  // link decides.
  EXPECT_FALSE(c.autorun);  // no link

  fs::create_directories(startup_link().parent_path());
  // The content is a bare header: it is the presence of the link that counts, not what it would
  // start.
  qel_test::write_file(startup_link(), "[Desktop Entry]\n");
  write_settings(settings_with_autorun("false"));
  ASSERT_TRUE(c.Load());
  // The reverse case: the file says false and the existing link turns it to true.
  EXPECT_TRUE(c.autorun);

  // No startup folder can be named: autorun stays as read.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  unsetenv("HOME");
  ASSERT_TRUE(c.Load());
  // The file still says false and the field was true after the last Load, so this value was read
  // from the file and not corrected by a link.
  EXPECT_FALSE(c.autorun);
}

TEST(ConfigControler, DefaultsWithoutDocumentsFolderKeepThePath) {
  // With both variables gone no documents folder can be named, which leaves the default path
  // without a base.
  unsetenv("XDG_DOCUMENTS_DIR");
  unsetenv("HOME");
  qel::config_controler c;
  // The constructor has no earlier path to keep, so it stays empty instead of failing.
  EXPECT_EQ(L"", c.path);
  c.path = L"/kept/";
  c.maxdowncount = 9;
  c.set_default();
  // set_default skips only what it cannot work out: the path stays, while maxdowncount goes from 9
  // back to 3 and the log tells of the missing folder.
  EXPECT_EQ(L"/kept/", c.path);
  EXPECT_EQ(3, c.maxdowncount);
  EXPECT_NE(std::string::npos, qel_test::client_log().find("获取我的文档路径失败"));
}

}  // namespace
