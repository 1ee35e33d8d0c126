// The upload-activity reply: qel::activity_parser reads the reply, each of its
// items a qel::activity_parser::acivity, which is the qel::up_acivity record
// that the upload-information editor copies out.
//
// Both do their whole work in the constructor and never throw for a bad reply:
// status false and no items when nothing could be read.
//
// Thread safety: a reader is built on one thread and only read afterwards;
// copies share the items.
#pragma once

#include "client/records/up_acivity.h"

#include <boost/shared_ptr.hpp>
#include <list>
#include <string>

namespace qel {

class activity_parser {
 public:
  // One activity: "appkey", "name" and "event_id".
  class acivity : public up_acivity {
   public:
    explicit acivity(const std::string& fragment);
  };

  explicit activity_parser(const std::string& reply);
  virtual ~activity_parser() = default;

  std::list<boost::shared_ptr<acivity>> items;
  bool status = false;
};

}  // namespace qel
