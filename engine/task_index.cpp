/*
 * Handles are grouped by ID text in document order: appends go to the back, removals come off the
 * front. Rebuild must follow any change of document, or old handles would remain.
 */
#include "engine/task_index.h"

namespace tarvex {

using platform::xml::element;

void TaskIndex::Rebuild(const platform::xml::document& doc) {
  byId_.clear();
  oneHistory_ = doc.select("Root/History").size() <= 1;
  for (const element& task : doc.select("Root/History/Task"))
    if (const element id = task.first_child("ID")) byId_[id.text()].push_back(task);
}

element TaskIndex::First(const std::string& id) const {
  const auto found = byId_.find(id);
  return found == byId_.end() || found->second.empty() ? element() : found->second.front();
}

void TaskIndex::Appended(const platform::xml::document& doc, element task) {
  if (!oneHistory_) {
    Rebuild(doc);  // it goes before the tasks of the later "History" elements
    return;
  }
  if (const element id = task.first_child("ID")) byId_[id.text()].push_back(task);
}

void TaskIndex::RemovedFirst(const std::string& id) {
  const auto found = byId_.find(id);
  if (found == byId_.end() || found->second.empty()) return;
  // With two elements under one ID, the second now becomes what First returns.
  found->second.erase(found->second.begin());
  // Dropping emptied entries keeps the map from growing with removed IDs.
  if (found->second.empty()) byId_.erase(found);
}

}  // namespace tarvex
