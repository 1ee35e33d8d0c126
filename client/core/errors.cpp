/*
 * Formats the error records for diagnostic output: code 5 with message "x" reads "5: x".
 */
#include "client/core/errors.h"

#include "client/core/text.h"

namespace qel {

std::ostream& operator<<(std::ostream& out, const exception_param& param) {
  return out << param.code << ": " << param.message;
}

// The closing newline keeps the next record on a line of its own.
std::string to_string(const extrinfo_record& record) {
  return "[" + boost::error_info_name(record) + "] = " + wide_to_utf8(record.value()) + "\n";
}

}  // namespace qel
