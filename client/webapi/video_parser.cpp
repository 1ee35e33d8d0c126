/*
 * Fills video records from XML replies: videos_parser takes the status and the counts from a
 * reply's root and hands its data items to read_data_items, while video_parser takes the fields of
 * one item from a fragment of text.
 */
#include "client/webapi/video_parser.h"

#include "client/records/number_text.h"
#include "client/webapi/reply_frame.h"

namespace qel {

namespace x = xercesc;

video_parser::video_parser(const std::string& fragment) {
  read_reply(fragment, [this](const x::DOMElement& item, x::DOMImplementation&) {
    id = get_node_text(&item, L"uuid");
    title = get_node_text(&item, L"title");
    image = get_node_text(&item, L"thumbpath");
    user_name = get_node_text(&item, L"username");
    wstring_to_ulong(get_node_text(&item, L"playcount"), play_count);
    wstring_to_ulong(get_node_text(&item, L"commentcount"), comment_count);
    wstring_to_ulong(get_node_text(&item, L"timespan"), timespan);
    bitdefault = get_node_text(&item, L"bitdefault");
  });
}

videos_parser::videos_parser(const std::string& reply) {
  read_reply(reply, [this](const x::DOMElement& root, x::DOMImplementation& implementation) {
    // When read_status returns false, the counts stay 0 and the list stays empty.
    if (!read_status(root, status)) return;
    wstring_to_int(get_node_text(&root, L"total"), total);
    wstring_to_int(get_node_text(&root, L"totalpages"), totalpages);
    read_data_items(root, implementation, items);
  });
}

}  // namespace qel
