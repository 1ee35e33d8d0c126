// HistoryText: the bytes of the history file, kept as the text of each child
// of "History", so that a save after a change serialises again only the "Task"
// elements that changed instead of the whole document. The bytes are always
// those the document's whole serialisation (document::to_string) gives.
//
// Its owner tells it of every change to the document: a "Task" appended to
// "History", one removed from it, or any element changed below a "Task"
// (told at the latest before the next Bytes). A change it cannot place (a
// "Task" outside the first "History") makes it cut the whole text again at the
// next Bytes. When the text cannot be cut, every Bytes serialises the whole.
//
// Thread safety: none of its own; the owner's lock guards it together with
// its document.
#pragma once

#include "platform/xmldom/document.h"

#include <list>
#include <string>
#include <unordered_map>

namespace tarvex {

class HistoryText {
 public:
  // Starts over on the document, around the content of history (a null
  // history: the whole document each time). Cuts at the next Bytes.
  void Reset(platform::xml::document* doc, platform::xml::element history);

  // A "Task" appended as the last child of history.
  void Appended(platform::xml::element task);
  // A "Task" removed from history; the handle is only compared, so it may
  // already be freed.
  void Removed(platform::xml::element task);
  // Something below the "Task" changed, or is about to.
  void Changed(platform::xml::element task);

  // The document as to_string() writes it.
  std::string Bytes();

 private:
  // The text of one child of history; a changed element is written again.
  struct Piece {
    platform::xml::element node;  // null for white space or a comment
    std::string text;
    bool stale;
  };
  using Pieces = std::list<Piece>;

  void Cut();

  platform::xml::document* doc_ = nullptr;
  platform::xml::element history_;
  bool recut_ = false;  // the pieces are to be cut again from the document
  bool whole_ = true;   // the text cannot be cut: serialise the whole
  platform::xml::content_split frame_;  // before, end tag and after; its children are in pieces_
  Pieces pieces_;
  std::unordered_map<platform::xml::element, Pieces::iterator, platform::xml::element::hash> byNode_;
};

}  // namespace tarvex
