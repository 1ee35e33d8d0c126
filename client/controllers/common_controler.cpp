/*
 * Turns saved settings into the session's autostart entry. A save in config_controler notifies
 * update, which copies the flags, and set_autorun then writes or removes the link to match. The
 * copy has to come first, because set_autorun reads the member and not the settings.
 */
#include "client/controllers/common_controler.h"

#include "client/controllers/config_controler.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "platform/folders/folders.h"
#include "platform/shell/desktop_entry.h"
#include "platform/shell/shell.h"

#include <boost/filesystem/operations.hpp>

#include <cerrno>
#include <cstring>

namespace qel {

namespace fs = boost::filesystem;

common_controler::common_controler() : autorun_(true), prompt_(true), pallet_(true) {}

void common_controler::update(Subject* subject) {
  // A null subject or one of another type yields null here, so the flags and the link stay as they
  // were.
  const auto* settings = dynamic_cast<const config_controler*>(subject);
  if (!settings) return;
  autorun_ = settings->autorun;
  prompt_ = settings->prompt;
  pallet_ = settings->pallet;
  set_autorun();
}

int common_controler::set_autorun() {
  const auto startup = platform::shell::startup_folder();
  if (!startup) {
    BOOST_LOG(log::instance()) << "common_controler::set_autorun--->找不到自动启动文件夹";
    return ENOENT;
  }
  const fs::path link = platform::shell::startup_link(*startup);
  if (autorun_) {
    fs::path program;
    try {
      program = platform::program_file();
    } catch (const fs::filesystem_error& e) {
      BOOST_LOG_SEV(log::instance(), log::error) << "common_controler::set_autorun--->" << e.what();
      // An existing link is left untouched, and 0 is returned although nothing was written.
      return 0;
    }
    create_shell_link(platform::from_path(link), platform::from_path(program),
                      platform::from_path(program.parent_path()), L"Qorv");
  } else {
    // With an error_code, remove does not throw, and an absent link sets no error, so switching
    // autorun off twice logs nothing.
    boost::system::error_code error;
    fs::remove(link, error);
    if (error)
      BOOST_LOG_SEV(log::instance(), log::error)
          << "common_controler::set_autorun--->删除启动项失败: " << link.string() << ": " << error.message();
  }
  return 0;
}

void create_shell_link(const std::wstring& link, const std::wstring& target, const std::wstring& working_folder,
                       const std::wstring& description) {
  const fs::path file = platform::to_path(link);
  // stem drops the last extension: a link file Orvane.desktop gives the entry the name Orvane.
  const platform::shell::desktop_entry entry{file.stem().string(), wide_to_utf8(description),
                                             platform::to_path(target), platform::to_path(working_folder)};
  const int error = platform::shell::write_desktop_entry(file, entry);
  if (error)
    BOOST_LOG_SEV(log::instance(), log::error)
        << "create_shell_link--->写启动项失败: " << file.string() << ": " << std::strerror(error);
}

}  // namespace qel
