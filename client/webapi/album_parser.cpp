/*
 * Turns an album-list reply into paging numbers and album records. The outer parser reads the
 * status, then the totals at the root, then the items, each built by album_parser from its own
 * fragment.
 */
#include "client/webapi/album_parser.h"

#include "client/records/number_text.h"
#include "client/webapi/reply_frame.h"

namespace qel {

namespace x = xercesc;

album_parser::album_parser(const std::string& fragment) {
  read_reply(fragment, [this](const x::DOMElement& item, x::DOMImplementation&) {
    id = get_node_text(&item, L"albumid");
    title = get_node_text(&item, L"name");
    image = get_node_text(&item, L"imgurl");
    user_name = get_node_text(&item, L"username");
    wstring_to_ulong(get_node_text(&item, L"playcount"), play_count);
    wstring_to_ulong(get_node_text(&item, L"commentcount"), comment_count);
    // No element is read for these two; they are set to fixed empty values.
    timespan = 0;
    bitdefault.clear();
    wstring_to_uint(get_node_text(&item, L"videocount"), video_count);
  });
}

albums_parser::albums_parser(const std::string& reply) {
  read_reply(reply, [this](const x::DOMElement& root, x::DOMImplementation& implementation) {
    // Stops before the paging numbers and the items, so without a readable status neither is taken
    // from the reply.
    if (!read_status(root, status)) return;
    wstring_to_int(get_node_text(&root, L"total"), total);
    wstring_to_int(get_node_text(&root, L"totalpages"), totalpages);
    wstring_to_int(get_node_text(&root, L"currentpage"), currentpage);
    wstring_to_int(get_node_text(&root, L"pagesize"), pagesize);
    read_data_items(root, implementation, items);
  });
}

}  // namespace qel
