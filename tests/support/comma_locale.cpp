#include "tests/support/comma_locale.h"

#include "tests/support/temp_dir.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <locale>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

// With LOCPATH set, glibc's newlocale keeps the split search path it made (a
// few bytes per call). The leak checker of sanitizer builds is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace qel_test {

bool use_comma_decimal_locale() {
  const boost::filesystem::path folder = fresh_dir("locales");
  const std::string source = (folder / "comma.src").string();
  write_file(source,
             "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
             "LC_COLLATE\ncopy \"POSIX\"\nEND LC_COLLATE\n"
             "LC_MONETARY\ncopy \"POSIX\"\nEND LC_MONETARY\n"
             "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n"
             "LC_TIME\ncopy \"POSIX\"\nEND LC_TIME\n"
             "LC_MESSAGES\ncopy \"POSIX\"\nEND LC_MESSAGES\n");
  const std::string output = (folder / "xx_XX").string();
  std::vector<std::string> args = {"localedef", "-c", "-i", source, "-f", "ANSI_X3.4-1968", output};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, "localedef", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(child, &status, 0);  // it warns about the categories left out, and says so in its exit code

  setenv("LOCPATH", folder.string().c_str(), 1);
  setenv("LC_ALL", "xx_XX", 1);
  try {
    return std::use_facet<std::numpunct<wchar_t>>(std::locale("")).decimal_point() == L',';
  } catch (const std::runtime_error&) {
    return false;
  }
}

}  // namespace qel_test
