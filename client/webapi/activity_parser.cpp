/*
 * Reads an activity reply in two levels: the outer parser takes the status and the list, and each
 * item's fragment is parsed by an acivity of its own.
 */
#include "client/webapi/activity_parser.h"

#include "client/webapi/reply_frame.h"

namespace qel {

namespace x = xercesc;

activity_parser::acivity::acivity(const std::string& fragment) {
  read_reply(fragment, [this](const x::DOMElement& item, x::DOMImplementation&) {
    app_key = get_node_text(&item, L"appkey");
    name = get_node_text(&item, L"name");
    event_id = get_node_text(&item, L"event_id");
  });
}

activity_parser::activity_parser(const std::string& reply) {
  read_reply(reply, [this](const x::DOMElement& root, x::DOMImplementation& implementation) {
    // A status that cannot be read ends the parse here, leaving items empty.
    if (!read_status(root, status)) return;
    read_data_items(root, implementation, items);
  });
}

}  // namespace qel
