// qel::frame_view: the base of the seven views: a qel::view that reports to
// the main frame (qel::view_frame), given once by the frame right after it
// made the view and before any controller runs.
//
// Thread safety: set_frame before the view is used; the rest as each view says.
#pragma once

#include "client/records/view.h"
#include "client/ui/views/view_frame.h"

#include <string>

namespace qel {

struct exception_param;

class frame_view : public view {
 public:
  virtual void set_frame(view_frame* frame) { frame_ = frame; }
  view_frame* frame() const { return frame_; }

 protected:
  // An error with its record: logs prefix, message and code and posts the
  // balloon "error" with the code's text. The record, or null (then nothing
  // is done).
  const exception_param* report_error(const exception_base& e, const char* prefix) const;
  // The same, logging `message` (UTF-8) for the record's message: a record
  // whose message is not UTF-8 is logged as the caller converted it.
  const exception_param* report_error(const exception_base& e, const char* prefix, const std::string& message) const;

  view_frame* frame_ = nullptr;
};

}  // namespace qel
