/*
 * Keeps the skin handle in an atomic, 0 until set_app_skin stores one.
 */
#include "client/ui/app_skin.h"

#include <atomic>

namespace qel {
namespace {
std::atomic<platform::skin::skin_handle> loaded{0};
}

platform::skin::skin_handle app_skin() { return loaded.load(); }

void set_app_skin(platform::skin::skin_handle skin) { loaded = skin; }

}  // namespace qel
