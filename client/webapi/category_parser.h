// The upload-category reply: qel::category_parser reads the reply, each of its
// items a qel::category_parser::category, which is the qel::scategory record
// {id, name} that the upload-information editor copies out.
//
// Both do their whole work in the constructor and never throw for a bad reply:
// status false and no items when nothing could be read.
//
// Thread safety: a reader is built on one thread and only read afterwards;
// copies share the items.
#pragma once

#include <boost/shared_ptr.hpp>
#include <list>
#include <string>

namespace qel {

class scategory {
 public:
  virtual ~scategory() = default;

  std::wstring id;
  std::wstring name;
};

class category_parser {
 public:
  // One category: "id" and "name".
  class category : public scategory {
   public:
    explicit category(const std::string& fragment);
  };

  explicit category_parser(const std::string& reply);
  virtual ~category_parser() = default;

  bool status = false;
  std::list<boost::shared_ptr<category>> items;
};

}  // namespace qel
