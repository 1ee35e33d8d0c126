// orvane-join, run as the client runs it: parts made with FFmpeg's encoders,
// joined by stream copy, the result probed.
#include "client/transfer/join/join_command.h"
#include "platform/folders/folders.h"
#include "platform/process/process.h"
#include "tests/support/temp_dir.h"
#include "tests/transfer/media_fixture.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>

namespace fs = boost::filesystem;
using transfer_test::media_probe;
using transfer_test::media_spec;
using transfer_test::names_in;
using transfer_test::probe_media;
using transfer_test::write_media;

namespace {

// The tool is looked up beside the running test program, so the build has to put both in one
// folder.
const fs::path tool() { return platform::program_folder() / "orvane-join"; }

// Each part gets its own -cat, and their order is the order of the join: parts a and b with output
// o give -cat a -cat b -keepsys -new o. Every word is a separate argument, so names need no
// quoting.
std::vector<std::string> join_arguments(const std::vector<fs::path>& parts, const fs::path& output) {
  std::vector<std::string> words;
  for (const fs::path& part : parts) {
    words.push_back("-cat");
    words.push_back(part.string());
  }
  words.insert(words.end(), {"-keepsys", "-new", output.string()});
  return words;
}

platform::process_outcome run_join(const std::vector<fs::path>& parts, const fs::path& output) {
  return platform::run_process(tool(), join_arguments(parts, output));
}

}  // namespace

TEST(JoinTool, JoinsThreePartsByStreamCopy) {
  struct join_case {
    std::string container;
    std::string output_name;
    std::string demuxer;
  };
  // The demuxer strings are FFmpeg's own names for the formats. In the last case the output name
  // has no extension to go by, yet the result must still be in the container of the parts.
  for (const join_case& c : {join_case{"mp4", "joined.mp4", "mov,mp4,m4a,3gp,3g2,mj2"},
                             join_case{"flv", "joined.flv", "flv"},
                             join_case{"mp4", "no-extension", "mov,mp4,m4a,3gp,3g2,mj2"}}) {
    SCOPED_TRACE(c.container + " -> " + c.output_name);
    const fs::path folder = qel_test::fresh_dir("join");
    media_spec spec;
    spec.container = c.container;
    const std::vector<fs::path> parts = transfer_test::write_parts(folder, "T", spec, 3);
    const media_probe part = probe_media(parts[0]);

    const platform::process_outcome out = run_join(parts, folder / c.output_name);
    ASSERT_TRUE(out.succeeded()) << out.output_tail;

    const media_probe joined = probe_media(folder / c.output_name);
    EXPECT_EQ(joined.container, c.demuxer);
    EXPECT_EQ(joined.codecs, part.codecs);
    ASSERT_EQ(joined.codecs.size(), 2u);
    EXPECT_NEAR(joined.seconds, 3 * part.seconds, 0.25);
    // The check above is relative to the probed part and would follow a wrong probe; this one
    // holds the parts to two seconds each.
    EXPECT_NEAR(joined.seconds, 6.0, 0.3);
    // Lengths may differ a little at the seams, but a stream copy must neither drop nor add a
    // picture, so this count is exact.
    EXPECT_EQ(joined.video_packets, 3 * part.video_packets);
    for (const fs::path& p : parts) EXPECT_TRUE(fs::exists(p)) << "the tool leaves the parts to its caller";
  }
}

TEST(JoinTool, NamesWithBlanksAndLeadingDashesAreFileNames) {
  const fs::path folder = qel_test::fresh_dir("-a folder");
  // Inside the folder the parts can be passed as bare names that begin with a dash; a full path
  // would begin with a slash and test nothing.
  ASSERT_EQ(::chdir(folder.c_str()), 0);
  const std::vector<fs::path> parts = transfer_test::write_parts(".", "-cat part", media_spec(), 2);
  std::vector<fs::path> relative{"-cat part_0", "-cat part_1"};

  const platform::process_outcome out = run_join(relative, "-new \"out\".mp4");
  ASSERT_TRUE(out.succeeded()) << out.output_tail;
  EXPECT_EQ(probe_media(folder / "-new \"out\".mp4").codecs.size(), 2u);
}

TEST(JoinTool, FailuresLeaveNoOutput) {
  const fs::path folder = qel_test::fresh_dir("join");
  const std::vector<fs::path> parts = transfer_test::write_parts(folder, "V", media_spec(), 2);
  media_spec silent;
  silent.audio = false;
  write_media(folder / "silent", silent);
  media_spec larger;
  larger.width = 128;
  write_media(folder / "larger", larger);
  media_spec flv;
  flv.container = "flv";
  write_media(folder / "flash", flv);
  qel_test::write_file(folder / "text", "not a video\n");
  // Taken once all inputs are in place, so any later difference in the listing comes from the
  // tool.
  const std::vector<std::string> before = names_in(folder);

  struct failure_case {
    std::string name;
    std::vector<fs::path> parts;
  };
  // Each case starts with a good part, so the tool meets the trouble only at a later one. "larger"
  // differs from the others only in its width of 128.
  for (const failure_case& c : {
           failure_case{"missing part", {parts[0], folder / "V_7", parts[1]}},
           failure_case{"no audio in one part", {parts[0], folder / "silent"}},
           failure_case{"another picture size", {parts[0], parts[1], folder / "larger"}},
           failure_case{"another codec", {parts[0], folder / "flash"}},
           failure_case{"not media", {parts[0], folder / "text"}},
       }) {
    SCOPED_TRACE(c.name);
    const platform::process_outcome out = run_join(c.parts, folder / "out.mp4");
    EXPECT_TRUE(out.exited);
    // Code 1 stands for a join that failed; a refused command line gives 2, as the command line
    // test shows.
    EXPECT_EQ(out.exit_code, 1) << out.output_tail;
    EXPECT_NE(out.output_tail.find("orvane-join: "), std::string::npos);
    EXPECT_EQ(names_in(folder), before) << "no output and no temporary file";
  }
}

TEST(JoinTool, NeverReplacesAnExistingFile) {
  const fs::path folder = qel_test::fresh_dir("join");
  const std::vector<fs::path> parts = transfer_test::write_parts(folder, "V", media_spec(), 2);
  qel_test::write_file(folder / "out.mp4", "someone else's file");

  const platform::process_outcome out = run_join(parts, folder / "out.mp4");
  EXPECT_EQ(out.exit_code, 1);
  // The exit code alone would not prove this: the tool could have emptied the file before failing.
  EXPECT_EQ(qel_test::slurp(folder / "out.mp4"), "someone else's file");
}

TEST(JoinTool, ReadsItsCommandLine) {
  struct line_case {
    std::vector<std::string> words;
    std::vector<std::string> parts;  // empty: refused
    std::string output;
  };
  // An option takes the next word as its value whatever it looks like, so "-new -o -cat -cat"
  // means output "-o" and one part named "-cat". Quotation marks are part of the name, -keepsys
  // may be left out, and the options may come in either order. Refused are a missing or empty
  // value, a second -new, an unknown option, a bare word, and a line without parts or output.
  for (const line_case& c : std::vector<line_case>{
           {{"-cat", "a", "-cat", "b c", "-keepsys", "-new", "o"}, {"a", "b c"}, "o"},
           {{"-new", "-o", "-cat", "-cat"}, {"-cat"}, "-o"},
           {{"-keepsys", "-cat", "-keepsys", "-new", "\"o\""}, {"-keepsys"}, "\"o\""},
           {{}, {}, ""},
           {{"-cat", "a"}, {}, ""},
           {{"-new", "o"}, {}, ""},
           {{"-cat", "a", "-new"}, {}, ""},
           {{"-cat", "", "-new", "o"}, {}, ""},
           {{"-cat", "a", "-new", "o", "-new", "p"}, {}, ""},
           {{"-cat", "a", "-new", "o", "-x"}, {}, ""},
           {{"a", "-new", "o"}, {}, ""},
       }) {
    // The program name takes the first place, as in main. The pointers refer to the strings of the
    // case, and no null follows the last one, so the parser has to go by the count.
    std::vector<const char*> argv{"orvane-join"};
    for (const std::string& word : c.words) argv.push_back(word.c_str());
    join::join_command command;
    std::string error;
    const bool read = join::parse_join_command(static_cast<int>(argv.size()), argv.data(), command, error);
    EXPECT_EQ(read, !c.parts.empty()) << ::testing::PrintToString(c.words) << error;
    if (read) {
      EXPECT_EQ(command.parts, c.parts);
      EXPECT_EQ(command.output, c.output);
    }
  }

  const platform::process_outcome refused = platform::run_process(tool(), {"-cat", "a", "-x"});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.output_tail.find("usage: orvane-join"), std::string::npos);
}

TEST(JoinTool, EndedMidJoinLeavesNoOutput) {
  // The second part is a pipe that nobody writes: the tool has begun the
  // output and waits there until it is ended.
  const fs::path folder = qel_test::fresh_dir("join");
  const std::vector<fs::path> parts = transfer_test::write_parts(folder, "V", media_spec(), 1);
  ASSERT_EQ(::mkfifo((folder / "V_1").c_str(), 0600), 0);
  const std::vector<std::string> before = names_in(folder);

  // The run blocks until the tool ends, so it needs a thread of its own while this one waits and
  // then ends the tool.
  auto join = std::async(std::launch::async, [&] { return run_join({parts[0], folder / "V_1"}, folder / "out.mp4"); });
  // Ending the tool before its temporary file exists would leave nothing to clean up, and the last
  // check would prove nothing.
  ASSERT_TRUE(transfer_test::joining_begins(folder));

  platform::end_running_processes();
  const platform::process_outcome out = join.get();
  // The tool ends by the signal and not with an exit code, and still its temporary file has to be
  // gone.
  EXPECT_FALSE(out.exited);
  EXPECT_EQ(out.signal, SIGTERM);
  EXPECT_EQ(names_in(folder), before);
}
