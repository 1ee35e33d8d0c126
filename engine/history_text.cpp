/*
 * Rebuilds the file's bytes from cached pieces, one per child of the history element, set between
 * a fixed start and end. The change calls only mark, add or drop pieces; serialising waits for
 * Bytes, so several changes to one task between two calls cost one rewrite. Both recut_ and whole_
 * are tested before the pieces are used, since either one means that they do not mirror the
 * document.
 */
#include "engine/history_text.h"

#include <utility>

namespace tarvex {

using platform::xml::element;

void HistoryText::Reset(platform::xml::document* doc, element history) {
  doc_ = doc;
  history_ = history;
  recut_ = true;
  pieces_.clear();
  byNode_.clear();
}

void HistoryText::Cut() {
  recut_ = false;
  pieces_.clear();
  byNode_.clear();
  // Once true, whole_ lasts until the next Reset, because the change calls then return early and
  // recut_ stays false.
  whole_ = !doc_ || !history_ || !doc_->split_content(history_, frame_);
  if (whole_) return;
  for (platform::xml::child_text& child : frame_.children) {
    pieces_.push_back({child.node, std::move(child.text), false});
    // List iterators stay valid while other pieces are added or erased, which is what lets the map
    // hold them.
    if (child.node) byNode_[child.node] = std::prev(pieces_.end());
  }
  frame_.children.clear();
}

void HistoryText::Appended(element task) {
  if (recut_ || whole_) return;
  pieces_.push_back({task, std::string(), true});
  byNode_[task] = std::prev(pieces_.end());
}

void HistoryText::Removed(element task) {
  if (recut_ || whole_) return;
  const auto found = byNode_.find(task);
  if (found == byNode_.end()) {
    recut_ = true;
    return;
  }
  pieces_.erase(found->second);
  byNode_.erase(found);
}

void HistoryText::Changed(element task) {
  if (recut_ || whole_) return;
  const auto found = byNode_.find(task);
  if (found == byNode_.end())
    recut_ = true;
  else
    found->second->stale = true;
}

std::string HistoryText::Bytes() {
  if (!doc_) return std::string();
  if (recut_) Cut();
  if (whole_) return doc_->to_string();

  std::size_t size = frame_.before.size() + 2 + frame_.end_tag.size() + frame_.after.size();
  for (Piece& piece : pieces_) {
    if (piece.stale) {
      piece.text = doc_->text_of(piece.node);
      piece.stale = false;
    }
    size += piece.text.size();
  }
  std::string bytes;
  bytes.reserve(size);
  bytes += frame_.before;
  if (pieces_.empty()) {
    bytes += "/>";  // an element without children is written as an empty-element tag
  } else {
    bytes += '>';
    for (const Piece& piece : pieces_) bytes += piece.text;
    bytes += frame_.end_tag;
  }
  bytes += frame_.after;
  return bytes;
}

}  // namespace tarvex
