// Switching the machine off, in place of the system's shutdown call.
//
// power_off asks the installed back end to switch the machine off and gives
// its answer: 0 when the request was accepted, else an error code. Until a
// back end is installed, power_off refuses: it logs and returns EPERM, so
// nothing but the program itself can ever act on the machine. The program's
// main installs systemctl_back_end(); tests install a recording double.
//
// systemctl_back_end runs `<program> --no-ask-password poweroff` from an
// argument vector and returns its exit status (0: systemd took the request;
// whether the user may power off is polkit's decision), the errno of a start
// that failed, or 128 + the signal that ended it. A program path that is not
// absolute is refused with EINVAL and nothing runs.
//
// Thread safety: any thread may call every function; the back end runs on
// the thread that called power_off, without a lock held.
#pragma once

#include <boost/filesystem/path.hpp>

#include <functional>

namespace platform {
namespace power {

using back_end = std::function<int()>;

int power_off();

// Installs the back end of every later power_off; returns the one it
// replaces. An empty one puts the refusing default back.
back_end install(back_end replacement);

back_end systemctl_back_end(const boost::filesystem::path& program = "/usr/bin/systemctl");

}  // namespace power
}  // namespace platform
