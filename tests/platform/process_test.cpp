// platform/process: a program started from an argument vector, its output and
// errors drained, its exit status, and children ended by pid when leaving.
#include "platform/process/process.h"
#include "platform/process/detached.h"

#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <sstream>
#include <thread>

namespace fs = boost::filesystem;
using platform::process_outcome;
using platform::run_process;

namespace {

// Quotes, redirections and variables in `script` are the shell's work; run_process passes the
// script on as one word.
process_outcome shell(const std::string& script) { return run_process("/bin/sh", {"-c", script}); }

// Waits (bounded) until `file` exists.
bool appears(const fs::path& file) {
  // At most 500 rounds of 10 ms, about five seconds. The check after the loop tells a file that
  // appeared from a wait that ran out.
  for (int i = 0; i < 500 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return fs::exists(file);
}

}  // namespace

TEST(Process, ArgumentsArriveAsGivenWords) {
  // printf applies its format again for each further argument, so the five words give five
  // bracketed lines. `$HOME` stays unexpanded because no shell is in between, and the empty word
  // still shows as [].
  const process_outcome out = run_process("/usr/bin/printf", {"[%s]\n", "a b", "\"q\" 'r'", "-new", "$HOME;x", ""});
  EXPECT_TRUE(out.succeeded());
  EXPECT_EQ(out.output_tail, "[a b]\n[\"q\" 'r']\n[-new]\n[$HOME;x]\n[]\n");
}

TEST(Process, ExitStatusOutputAndErrorsInOnePipe) {
  const process_outcome out = shell("echo out; echo err >&2; exit 3");
  EXPECT_TRUE(out.started);
  EXPECT_TRUE(out.exited);
  EXPECT_EQ(out.exit_code, 3);
  EXPECT_FALSE(out.succeeded());
  // The order of the two lines holds because both streams share one pipe; two pipes could be
  // drained in either order.
  EXPECT_EQ(out.output_tail, "out\nerr\n");
}

TEST(Process, MissingProgramDoesNotStart) {
  const process_outcome out = run_process(qel_test::test_dir() / "no-such-program", {});
  EXPECT_FALSE(out.started);
  EXPECT_EQ(out.start_error, ENOENT);
  EXPECT_FALSE(out.succeeded());
}

TEST(Process, InputIsEmptyAndNoDescriptorLeaks) {
  // cat ends at the end of its input, so it returns at once with nothing to print. With an
  // inherited terminal it would wait for typing.
  EXPECT_EQ(run_process("/bin/cat", {}).output_tail, "");

  const int leaked = ::open("/dev/null", O_RDONLY);  // not close-on-exec
  ASSERT_GE(leaked, 0);
  // Puts the descriptor at a fixed number that is easy to look for. dup2 leaves close-on-exec off
  // on the copy, so a plain fork and exec would pass it on.
  ASSERT_EQ(::dup2(leaked, 57), 57);
  const process_outcome out = shell("ls /proc/$$/fd");
  ::close(57);
  ::close(leaked);
  EXPECT_TRUE(out.succeeded());
  EXPECT_EQ(out.output_tail.find("57"), std::string::npos) << out.output_tail;
}

TEST(Process, MuchOutputDoesNotBlockAndOnlyItsTailIsKept) {
  // One MiB is more than a pipe holds by default, so the child would stall if its output were not
  // drained while it runs. The last argument limits the kept tail to 100 bytes.
  const process_outcome out = run_process(
      "/bin/sh", {"-c", "head -c 1048576 /dev/zero | tr '\\0' x; echo; echo last line; exit 0"}, 100);
  EXPECT_TRUE(out.succeeded());
  EXPECT_EQ(out.output_tail.size(), 100u);
  // 11 is the length of the expected ending: a newline, the nine characters of "last line" and a
  // newline.
  EXPECT_EQ(out.output_tail.substr(out.output_tail.size() - 11), "\nlast line\n");
}

TEST(Process, LeavingEndsRunningChildrenAndRefusesNewOnes) {
  const fs::path ready = qel_test::test_dir() / "ready";
  const fs::path stubborn_ready = qel_test::test_dir() / "stubborn";
  // exec turns the shell into sleep under the same pid, so the signal reaches the sleeping program
  // itself and no grandchild stays behind.
  auto polite = std::async(std::launch::async, [&] { return shell("touch '" + ready.string() + "'; exec sleep 30"); });
  auto stubborn = std::async(std::launch::async, [&] {
    // An ignored signal stays ignored across exec, so sleep ignores SIGTERM too. The trap comes
    // before touch, so the file proves that it is in force.
    return shell("trap '' TERM; touch '" + stubborn_ready.string() + "'; exec sleep 30");
  });
  ASSERT_TRUE(appears(ready));
  ASSERT_TRUE(appears(stubborn_ready));

  // Both children get SIGTERM first. The polite one dies of it; the stubborn one outlives the 300
  // ms of grace and is ended by SIGKILL.
  platform::end_running_processes(std::chrono::milliseconds(300));
  const process_outcome ended = polite.get();
  EXPECT_TRUE(ended.started);
  EXPECT_FALSE(ended.exited);
  EXPECT_EQ(ended.signal, SIGTERM);
  EXPECT_EQ(stubborn.get().signal, SIGKILL);

  // The refusal outlasts the call: a start after it fails with ECANCELED, although the program
  // exists.
  const process_outcome refused = shell("exit 0");
  EXPECT_FALSE(refused.started);
  EXPECT_EQ(refused.start_error, ECANCELED);
}

TEST(DetachedProcess, StartsInItsOwnSessionWithItsWordsAndNoExtraDescriptor) {
  const fs::path folder = qel_test::fresh_dir("with blank");
  const fs::path script = folder / "report 'it'.sh";
  const fs::path report = folder / "report";
  // Words, then "<pid> <session>", then the open descriptors, written whole.
  qel_test::write_file(script, "#!/bin/sh\n"
                               "{ printf '[%s]\\n' \"$@\"; echo \"$$ $(sed 's/.*) //' /proc/$$/stat | cut -d' ' -f4)\";"
                               " ls /proc/$$/fd | tr '\\n' ' '; } > \"$0.tmp\"\n"
                               "mv \"$0.tmp\" \"" + report.string() + "\"\n");
  fs::permissions(script, fs::owner_all);

  const int leaked = ::open("/dev/null", O_RDONLY);  // not close-on-exec
  ASSERT_GE(leaked, 0);
  ASSERT_EQ(::dup2(leaked, 57), 57);
  // 0 reports the start, not the end of the program, so the test waits for the report file next.
  EXPECT_EQ(platform::start_detached(script, {"/S", "a b", "$HOME;x"}), 0);
  ::close(57);
  ::close(leaked);

  ASSERT_TRUE(appears(report));
  const std::string text = qel_test::slurp(report);
  const std::string words = "[/S]\n[a b]\n[$HOME;x]\n";
  ASSERT_EQ(text.compare(0, words.size(), words), 0) << text;
  std::istringstream lines(text.substr(words.size()));
  // The script strips its stat line up to the closing parenthesis, as the program name there may
  // hold blanks; the fourth field left is the session. A process that leads its own session has a
  // session number equal to its pid.
  pid_t pid = 0, session = 0;
  lines >> pid >> session;
  EXPECT_EQ(session, pid) << text;
  EXPECT_NE(session, ::getsid(0));
  std::string descriptors;
  // Skipping white space drops the newline left after the session number. Without it getline would
  // return an empty line, and the search for 57 would pass on nothing.
  std::getline(lines >> std::ws, descriptors);
  EXPECT_EQ(descriptors.find("57"), std::string::npos) << descriptors;
}

TEST(DetachedProcess, RefusesWhatCannotStart) {
  EXPECT_EQ(platform::start_detached(qel_test::test_dir() / "missing", {}), ENOENT);
  // A relative path is refused as an invalid argument, while the absolute but absent one above
  // gives the system's own error.
  EXPECT_EQ(platform::start_detached("relative/program", {}), EINVAL);
  const fs::path plain = qel_test::test_dir() / "not executable";
  qel_test::write_file(plain, "#!/bin/sh\n");
  EXPECT_EQ(platform::start_detached(plain, {}), EACCES);
}
