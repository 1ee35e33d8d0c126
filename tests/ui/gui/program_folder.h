// The program folder a gui test's client runs in against the local site:
// a fresh "program" folder made the current one, holding the site's URL
// table, with the site's certificate trusted.
//
// Thread safety: the test's main thread, before the client is made.
#pragma once

#include "platform/winhttp/winhttp.h"
#include "tests/fakesite/web_api.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>

namespace qel_test {

inline void enter_program_folder(const fakesite::web_api& site) {
  boost::filesystem::current_path(fresh_dir("program"));
  write_file("urlconfig.xml", site.urlconfig());
  platform::winhttp::set_trusted_certificates(fakesite::ca_file());
}

}  // namespace qel_test
