/*
 * Drives the update_steps calls in a fixed order and returns true only after end_process has been
 * called.
 */
#include "client/controllers/update_step.h"

#include "client/core/log.h"

namespace qel {

bool run_update_step(update_steps& update, const std::function<void(int code)>& end_process) {
  update.remove_old_installers();
  if (update.find_installer()) {
    if (update.run_installer(true)) {
      BOOST_LOG(log::instance()) << "run_update_step--->安装程序已启动, 客户端退出";
      end_process(0);
      return true;
    }
    BOOST_LOG_SEV(log::instance(), log::warning) << "run_update_step--->安装程序未能启动, 客户端照常运行";
  }
  // Also reached when a waiting installer did not start, so one run can both try an install and
  // begin a download.
  if (update.is_force() && update.has_new_version()) {
    BOOST_LOG(log::instance()) << "run_update_step--->需要更新, 开始下载新版本";
    update.start_download();
  }
  return false;
}

}  // namespace qel
