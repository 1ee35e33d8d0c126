// The reading frame shared by every hand-written reply reader: parse a reply
// (or one item of it) from memory, hand its top element to the reader, and drop
// every error of the parse and of the reading, keeping what was read before it.
// An item list is read from the children of a list element ("data" mostly),
// each child written back to text and parsed again by its own item reader.
//
// Thread safety: reentrant; each call makes its own parser.
#pragma once

#include "client/webapi/dom_reading.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <functional>
#include <list>
#include <stdexcept>
#include <string>

namespace qel {

// What a reader does with the top element of its text; `implementation` is
// the one that parsed it, for serialize_node.
using reply_reading =
    std::function<void(const xercesc::DOMElement& root, xercesc::DOMImplementation& implementation)>;

// Parses `text` and calls `read` with its top element; nothing is called when
// the text holds none. Errors of the XML library and of `read` are dropped.
// Only an error in making the parser reaches the caller.
void read_reply(const std::string& text, const reply_reading& read);

// A reply that is not a well-formed XML document, or whose top element is not
// the one expected; what() says which, with the parser's message.
class reply_form_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// As read_reply, for a reader that must tell a broken reply from an empty
// one: a text that is not a well-formed XML document, or whose top element is
// not named `top`, throws reply_form_error; errors of `read` are dropped.
void read_whole_reply(const std::string& text, const std::wstring& top, const reply_reading& read);

// Reads "status" under `root` into `status` (qel::is_success_status) and
// returns it: a reader reads nothing further when it is false.
bool read_status(const xercesc::DOMElement& root, bool& status);

// find_first_element as an element: the first descendant element `name` of
// `element` (which may be null), or null.
const xercesc::DOMElement* first_element(const xercesc::DOMElement* element, const std::wstring& name);

// Reads the text of the first element `name` under `element` into `number`
// with qel::wstring_to_int; text that holds no number leaves it unchanged.
void read_int(const xercesc::DOMElement& element, const std::wstring& name, int& number);

// Calls `take` with each element child of `list`, written back to UTF-8 text,
// in document order; nothing when `list` is null. Text, comments and the like
// between the items are skipped.
void for_each_child_item(const xercesc::DOMNode* list, xercesc::DOMImplementation& implementation,
                         const std::function<void(const std::string& item)>& take);

// The same for the children of the first "data" under `root`.
void for_each_data_item(const xercesc::DOMElement& root, xercesc::DOMImplementation& implementation,
                        const std::function<void(const std::string& item)>& take);

// Appends one Item, built from its text, per element child of `list` (none
// when it is null). Each is appended as soon as it is built, so an error
// part-way keeps the items before it.
template <typename Item>
void read_child_items(const xercesc::DOMNode* list, xercesc::DOMImplementation& implementation,
                      std::list<boost::shared_ptr<Item>>& items) {
  for_each_child_item(list, implementation,
                      [&items](const std::string& text) { items.push_back(boost::make_shared<Item>(text)); });
}

// The same for the children of the first "data" under `root`.
template <typename Item>
void read_data_items(const xercesc::DOMElement& root, xercesc::DOMImplementation& implementation,
                     std::list<boost::shared_ptr<Item>>& items) {
  read_child_items(find_first_element(&root, L"data"), implementation, items);
}

}  // namespace qel
