/*
 * Fills the fields in one pass: read_whole_reply hands the root element to the lambda, which
 * copies the children of "data".
 */
#include "client/webapi/update_parser.h"

#include "client/records/number_text.h"
#include "client/webapi/reply_frame.h"

#include <locale>

namespace qel {

namespace x = xercesc;

update_parser::update_parser(const std::string& reply) {
  // The member initialisers have run before this body, so an early return leaves the remaining
  // fields at their defaults.
  read_whole_reply(reply, L"root", [this](const x::DOMElement& root, x::DOMImplementation&) {
    if (!read_status(root, status)) return;
    const x::DOMElement* data = first_element(&root, L"data");
    if (!data) return;
    wstring_to_float(get_node_text(data, L"appVersion"), appVersion, std::locale::classic());
    upgradeUrl = get_node_text(data, L"upgradeUrl");
    message = get_node_text(data, L"message");
    read_int(*data, L"upgrade", upgrade);
    md5 = get_node_text(data, L"md5");
  });
}

}  // namespace qel
