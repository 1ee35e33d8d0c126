/*
 * Throws with the fixed code 1; the recorded throw location is err_helper, not its caller.
 */
#include "client/core/err_helper.h"

#include "client/core/errors.h"

namespace qel {

void err_helper(const char* message) { QEL_THROW(io_error, 1, message); }

}  // namespace qel
