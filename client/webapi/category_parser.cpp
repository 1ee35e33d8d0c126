/*
 * Reads a category reply in two levels: the outer reader takes the status first and stops there if
 * that fails, then fills the list, whose items read their id and name from their own fragment.
 */
#include "client/webapi/category_parser.h"

#include "client/webapi/reply_frame.h"

namespace qel {

namespace x = xercesc;

category_parser::category::category(const std::string& fragment) {
  read_reply(fragment, [this](const x::DOMElement& item, x::DOMImplementation&) {
    id = get_node_text(&item, L"id");
    name = get_node_text(&item, L"name");
  });
}

category_parser::category_parser(const std::string& reply) {
  read_reply(reply, [this](const x::DOMElement& root, x::DOMImplementation& implementation) {
    if (!read_status(root, status)) return;
    read_data_items(root, implementation, items);
  });
}

}  // namespace qel
