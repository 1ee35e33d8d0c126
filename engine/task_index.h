// TaskIndex: the "Task" elements of the history document by the text of
// their "ID", so that finding a task does not walk every element. Each ID
// keeps its elements in document order: a lookup gives the first, as a walk
// of "Root/History/Task" would. Elements without "ID" are not indexed.
//
// Its owner tells it of every "Task" appended or removed; IDs never change.
//
// Thread safety: none of its own; the owner's lock guards it together with
// its document.
#pragma once

#include "platform/xmldom/document.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace tarvex {

class TaskIndex {
 public:
  // Indexes every "Root/History/Task" of the document afresh.
  void Rebuild(const platform::xml::document& doc);

  // The first "Task" whose "ID" text is id, or a null handle.
  platform::xml::element First(const std::string& id) const;

  // A "Task" appended as the last child of the first "History".
  void Appended(const platform::xml::document& doc, platform::xml::element task);
  // The first "Task" of id was removed from the document.
  void RemovedFirst(const std::string& id);

 private:
  std::unordered_map<std::string, std::vector<platform::xml::element>> byId_;
  // With more than one "History", a new "Task" is not last in document order.
  bool oneHistory_ = true;
};

}  // namespace tarvex
