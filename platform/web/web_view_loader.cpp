/*
 * Opens the module on the first make and keeps its factory in make_ for later calls. Construction
 * only stores the path. load leaves make_ null when a step fails, and make then returns null.
 */
#include "platform/web/web_view_loader.h"

#include "platform/folders/folders.h"
#include "platform/log/log.h"
#include "platform/web/web_view_module.h"

#include <dlfcn.h>

#include <exception>
#include <type_traits>
#include <utility>

namespace platform::web {

namespace {

boost::filesystem::path beside_program() {
  try {
    return program_folder() / web_view_loader::module_file_name();
  } catch (const std::exception& e) {
    log_line(log_level::error) << "web view: the program's folder is unknown: " << e.what();
    // An empty path tells load to give up without a second log line.
    return {};
  }
}

}  // namespace

web_view_loader::web_view_loader() : web_view_loader(beside_program()) {}

web_view_loader::web_view_loader(boost::filesystem::path module_file) : module_file_(std::move(module_file)) {}

const char* web_view_loader::module_file_name() { return QEL_WEB_VIEW_MODULE_FILE; }

std::unique_ptr<web_view> web_view_loader::make() {
  if (!tried_) load();
  if (!make_) return nullptr;
  return std::unique_ptr<web_view>(make_());
}

void web_view_loader::load() {
  // Set before the first exit, so a failed load is not tried again.
  tried_ = true;
  if (module_file_.empty()) return;
  // RTLD_NOW: a symbol the program lacks fails here, with its name, rather
  // than at its first call.
  void* module = ::dlopen(module_file_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = ::dlerror();
    log_line(log_level::error) << "web view: the module " << module_file_.string()
                               << " cannot be loaded: " << (why ? why : "no reason given");
    return;
  }
  ::dlerror();
  // The dlerror call above clears any older message, so the one read below belongs to this lookup.
  void* entry = ::dlsym(module, "web_view_module_make");
  if (!entry) {
    const char* why = ::dlerror();
    log_line(log_level::error) << "web view: the module " << module_file_.string()
                               << " has no factory: " << (why ? why : "no reason given");
    return;
  }
  make_ = reinterpret_cast<factory>(entry);
  // Checked at compile time: the cast would accept any signature, so a change to the factory's
  // declaration must be matched in the factory type.
  static_assert(std::is_same_v<factory, decltype(&web_view_module_make)>);
  log_line(log_level::info) << "web view: the module " << module_file_.string() << " is loaded";
}

}  // namespace platform::web
