// CCombineStrategy::process with the real orvane-join: the engine's part files
// of a finished download become one file in the download folder, and a join
// that fails keeps the parts and says which video failed.
#include "client/core/errors.h"
#include "client/core/files.h"
#include "client/transfer/download_list.h"
#include "client/transfer/strategy.h"
#include "platform/folders/folders.h"
#include "platform/process/process.h"
#include "tests/support/temp_dir.h"
#include "tests/transfer/media_fixture.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <future>

namespace fs = boost::filesystem;
using qel::download_xml::downloads;
using transfer_test::media_spec;
using transfer_test::names_in;
using transfer_test::probe_media;
using transfer_test::write_media;

namespace {

// The engine's parts are named with this id, an underscore and an index from 0, with no extension:
// task_id + "_0", task_id + "_1".
const std::string task_id = "0F3A9C2E5B7D41E6A8C09D1B2E3F4A5B";

qel::view::down_video finished_download(const fs::path& folder, const std::wstring& title,
                                        const std::string& format, int parts) {
  qel::view::down_video video;
  video.id = L"vid42";
  video.title = title;
  // The path is folder, task id and format, as in "<id>.mp4". The tests create only the numbered
  // parts, not a file of this name.
  video.set_path(platform::from_path(folder / (task_id + "." + format)));
  video.set_quality(L"高清");
  video.set_size(123456);
  video.set_part_count(parts);
  return video;
}

std::vector<fs::path> engine_parts(const fs::path& folder, const media_spec& spec, int count) {
  return transfer_test::write_parts(folder, task_id, spec, count);
}

// The names parts have after a join that was tried and failed: process has added the extension by
// then and does not take it back. Compare the bare names expected where a download is refused
// before the join.
std::vector<std::string> renamed_parts(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(task_id + "_" + std::to_string(i) + ".mp4");
  return names;
}

// Runs process() and expects the failure the download view shows: code 3 with
// the video id.
void expect_join_failure(CCombineStrategy& strategy) {
  try {
    strategy.process();
    // Does not throw, so it cannot land in the handler below, and the check after the try block
    // still runs.
    ADD_FAILURE() << "the join should fail";
  } catch (const qel::io_error& e) {
    ASSERT_NE(qel::error_param(e), nullptr);
    EXPECT_EQ(qel::error_param(e)->code, 3);
    ASSERT_NE(qel::error_extrinfo(e), nullptr);
    EXPECT_EQ(*qel::error_extrinfo(e), L"vid42");
  }
  EXPECT_TRUE(strategy.joined_file().empty());
}

}  // namespace

TEST(CombineStrategy, JoinsThePartsIntoTheTitledFile) {
  for (const std::string container : {"mp4", "flv"}) {
    SCOPED_TRACE(container);
    const fs::path folder = qel_test::fresh_dir("Videos");
    media_spec spec;
    spec.container = container;
    engine_parts(folder, spec, 3);
    downloads list;
    // The title loses its ":" and "?", which are removed and not replaced, so "My: clip?" becomes
    // "My clip". The durations are in milliseconds, one for each part.
    CCombineStrategy strategy(&list, {2000, 2000, 2000}, finished_download(folder, L"My: clip?", container, 3));

    strategy.process();
    const fs::path output = folder / ("My clip." + container);
    EXPECT_EQ(strategy.joined_file(), output);
    EXPECT_EQ(names_in(folder), std::vector<std::string>{output.filename().string()}) << "the parts are gone";
    const transfer_test::media_probe joined = probe_media(output);
    EXPECT_EQ(joined.codecs.size(), 2u);
    // Measured from the joined media: three parts of about 2 s each, with some room for frame and
    // container rounding.
    EXPECT_NEAR(joined.seconds, 6.0, 0.3);

    strategy.update_xml_file(L"ann");
    // Reads the list back from storage, so the check covers what update_xml_file saved and not
    // just the object in memory.
    const std::unique_ptr<downloads> back = qel::read_download_list(L"ann");
    ASSERT_EQ(back->downloaded().size(), 1u);
    EXPECT_EQ(back->downloaded()[0].files()[0].filename(), "My clip." + container);
    // The sum of the durations handed to the strategy, 3 * 2000, exact where the probed length is
    // only near.
    EXPECT_EQ(back->downloaded()[0].files()[0].duration(), 6000);
  }
}

TEST(CombineStrategy, OnePartIsRenamedWithoutTheTool) {
  const fs::path folder = qel_test::fresh_dir("Videos");
  const std::vector<fs::path> parts = engine_parts(folder, media_spec(), 1);
  const std::string bytes = qel_test::slurp(parts[0]);
  downloads list;
  // Every character of this title is one that gets removed, so the name is empty and only the
  // extension is left.
  CCombineStrategy strategy(&list, {2000}, finished_download(folder, L"/\"><*?:|", "mp4", 1));

  strategy.process();
  EXPECT_EQ(names_in(folder), std::vector<std::string>{".mp4"}) << "a title of removed characters only";
  // Equal bytes tell a rename from a remux, which would write the container anew.
  EXPECT_EQ(qel_test::slurp(folder / ".mp4"), bytes) << "renamed, not remuxed";
}

TEST(CombineStrategy, NamesWithBlanksAndLeadingDashes) {
  const fs::path folder = qel_test::fresh_dir("-my videos");
  engine_parts(folder, media_spec(), 2);
  downloads list;
  // A leading dash could be read as an option by the join tool, and blanks could split one name
  // into several arguments. Only the quotes are dropped from the title; dashes and blanks stay.
  CCombineStrategy strategy(&list, {1, 1}, finished_download(folder, L"-new \"x\" -cat y", "mp4", 2));

  strategy.process();
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"-new x -cat y.mp4"});
  EXPECT_EQ(probe_media(folder / "-new x -cat y.mp4").codecs.size(), 2u);
}

TEST(CombineStrategy, ATakenTitleIsNumberedAndRecordedSo) {
  const fs::path folder = qel_test::fresh_dir("Videos");
  qel_test::write_file(folder / "t.mp4", "an earlier download");
  engine_parts(folder, media_spec(), 2);
  downloads list;
  CCombineStrategy strategy(&list, {1, 1}, finished_download(folder, L"t", "mp4", 2));

  strategy.process();
  EXPECT_EQ(strategy.joined_file(), folder / "t (2).mp4");
  // The number goes into the title as well as the file name, so the list entry checked below
  // agrees with the file on disk.
  EXPECT_EQ(strategy.title(), "t (2)");
  EXPECT_EQ(qel_test::slurp(folder / "t.mp4"), "an earlier download");
  strategy.update_xml_file(L"ann");
  EXPECT_EQ(list.downloaded()[0].title(), "t (2)");
  EXPECT_EQ(list.downloaded()[0].files()[0].filename(), "t (2).mp4");
}

TEST(CombineStrategy, FailedJoinsKeepTheParts) {
  struct failure_case {
    std::string name;
    // Damages the parts after they are written and before process runs, so it must use the
    // engine's names without extension.
    std::function<void(const fs::path& folder)> spoil;
  };
  media_spec silent;
  silent.audio = false;
  for (const failure_case& c : {
           // The three cases are a gap in the numbering, a last part without the audio stream the
           // others have, and a first part that is not media at all.
           failure_case{"a missing part", [](const fs::path& f) { fs::remove(f / (task_id + "_1")); }},
           failure_case{"unlike streams", [&](const fs::path& f) { write_media(f / (task_id + "_2"), silent); }},
           failure_case{"a part that is no video", [](const fs::path& f) {
                          qel_test::write_file(f / (task_id + "_0"), "<html>error page</html>");
                        }},
       }) {
    SCOPED_TRACE(c.name);
    const fs::path folder = qel_test::fresh_dir("Videos");
    engine_parts(folder, media_spec(), 3);
    c.spoil(folder);
    std::vector<std::string> expected = renamed_parts(3);
    // Part 1 was deleted by the test itself; parts 0 and 2 must still be there, already renamed.
    if (c.name == "a missing part") expected.erase(expected.begin() + 1);
    downloads list;
    CCombineStrategy strategy(&list, {1, 1, 1}, finished_download(folder, L"t", "mp4", 3));

    expect_join_failure(strategy);
    EXPECT_EQ(names_in(folder), expected) << "no output, and every part still there";
  }
}

TEST(CombineStrategy, ServerTextsThatWouldLeaveTheFolderAreRefusedUntouched) {
  // The download's path is the download folder + task id + "." + the format
  // the engine got from the server.
  for (const std::string& tail :
       {task_id + ".../x", task_id + ".mp4/..", task_id + ".", task_id + ".mp4\n", task_id + ".mp4/../x"}) {
    SCOPED_TRACE(tail);
    const fs::path folder = qel_test::fresh_dir("Videos");
    fs::create_directory(folder / "sub");
    engine_parts(folder, media_spec(), 2);
    qel::view::down_video video = finished_download(folder, L"t", "mp4", 2);
    // Assigned directly, past finished_download, so that the odd tail reaches the strategy exactly
    // as written.
    video.path = folder / tail;
    downloads list;
    CCombineStrategy strategy(&list, {1, 1}, video);
    // Asked for before the listing is taken, so that a folder first made for the log during
    // process cannot show up as a change in the parent folder.
    qel::app_data_folder();  // the log's folder
    const std::vector<std::string> around = names_in(folder.parent_path());

    expect_join_failure(strategy);
    // The parts still have their bare names, so the refusal comes before the renaming step, unlike
    // the failed joins above.
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{task_id + "_0", task_id + "_1", "sub"}));
    EXPECT_EQ(names_in(folder / "sub"), std::vector<std::string>{});
    EXPECT_EQ(names_in(folder.parent_path()), around);
  }

  qel::view::down_video nowhere = finished_download(qel_test::test_dir(), L"t", "mp4", 1);
  // A file name with no folder before it gives no place to join in and is refused as well.
  nowhere.path = task_id + ".mp4";
  downloads list;
  CCombineStrategy strategy(&list, {1}, nowhere);
  expect_join_failure(strategy);
}

TEST(CombineStrategy, TheUsersFolderIsResolvedAsTheFileSystemDoes) {
  // Download folders with "." and ".." steps and symbolic links, as a
  // hand-edited config.xml may hold them: the engine wrote the parts where
  // the file system resolved the folder, and the join happens there.
  const fs::path real = qel_test::fresh_dir("Videos");
  fs::create_directory(real / "sub");
  const fs::path links = qel_test::fresh_dir("links");
  // The link lies outside the real folder, so "to-sub/.." means one folder when resolved by the
  // file system and another when the text is merely shortened.
  fs::create_directory_symlink(real / "sub", links / "to-sub");
  const struct {
    fs::path folder;  // as the settings name it
    fs::path parts;   // where the parts are
  } cases[] = {
      {real / ".", real},
      {real / "sub" / "..", real},
      {real / ".." / real.filename() / "sub", real / "sub"},
      {links / "to-sub", real / "sub"},
      {links / "to-sub" / "..", real},  // ".." after a link: the link target's parent, not `links`
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder.string());
    engine_parts(c.parts, media_spec(), 2);
    downloads list;
    CCombineStrategy strategy(&list, {1000, 1000}, finished_download(c.folder, L"clip", "mp4", 2));

    strategy.process();
    EXPECT_EQ(strategy.joined_file(), fs::canonical(c.parts) / "clip.mp4");
    std::vector<std::string> left = names_in(c.parts);
    // The "sub" folder is part of the set-up and is listed only when the parts are in its parent;
    // dropping it lets one expectation serve every case.
    left.erase(std::remove(left.begin(), left.end(), "sub"), left.end());
    EXPECT_EQ(left, std::vector<std::string>{"clip.mp4"}) << "joined beside the parts, which are gone";
    strategy.update_xml_file(L"ann");
    ASSERT_EQ(list.downloaded().size(), 1u);
    EXPECT_EQ(list.downloaded()[0].path(), fs::canonical(c.parts).string()) << "the list names the resolved folder";
    // Frees the title for the next case, since several cases share a folder and a leftover would
    // turn the next name into "clip (2).mp4".
    fs::remove(c.parts / "clip.mp4");
  }

  // A folder that does not exist, and an empty one, are refused with what
  // the engine wrote kept.
  engine_parts(real, media_spec(), 2);
  // Shortening "missing/.." as text would give the real folder, where parts do exist. The refusal
  // shows that the path is resolved through the file system, where "missing" is not found.
  for (const fs::path& folder : {real / "missing" / "..", fs::path()}) {
    SCOPED_TRACE(folder.string());
    qel::view::down_video video = finished_download(folder, L"clip", "mp4", 2);
    if (folder.empty()) video.path = task_id + ".mp4";
    downloads list;
    CCombineStrategy strategy(&list, {1, 1}, video);
    expect_join_failure(strategy);
    EXPECT_EQ(names_in(real), (std::vector<std::string>{task_id + "_0", task_id + "_1", "sub"}));
  }
}

TEST(CombineStrategy, AToolEndedMidJoinLeavesThePartsAndNoOutput) {
  const fs::path folder = qel_test::fresh_dir("Videos");
  engine_parts(folder, media_spec(), 1);
  // Opening a FIFO for reading blocks until something opens it for writing. As the second part it
  // holds the tool in the middle of the join for as long as the test needs.
  ASSERT_EQ(::mkfifo((folder / (task_id + "_1")).c_str(), 0600), 0);  // never written: the tool waits
  downloads list;
  CCombineStrategy strategy(&list, {1, 1}, finished_download(folder, L"t", "mp4", 2));

  // process blocks until the tool ends, so it runs on a second thread while this one ends the
  // tool.
  auto join = std::async(std::launch::async, [&] { expect_join_failure(strategy); });
  // Without this wait the tool might not have started when the processes are ended, and the join
  // would then stay blocked on the FIFO.
  ASSERT_TRUE(transfer_test::joining_begins(folder));
  platform::end_running_processes();
  // Waits until the failure has been handled, so the folder is listed only after process is done
  // with it.
  join.get();
  // The FIFO counts as part 1 and is renamed like a regular file; any output the tool had begun
  // must be gone.
  EXPECT_EQ(names_in(folder), renamed_parts(2));
}
