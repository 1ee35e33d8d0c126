/*
 * Fills one page of videos from a reply. The outer constructor checks the status, stores the
 * counts and then has each child of "data" parsed again from its own text by the item constructor.
 * Both levels write straight into the members, so values stored before an error survive it.
 */
#include "client/webapi/my_videos_parser.h"

#include "client/webapi/reply_frame.h"

namespace qel {

namespace x = xercesc;

my_videos_parser::my_video_parser::my_video_parser(const std::string& fragment) {
  read_reply(fragment, [this](const x::DOMElement& item, x::DOMImplementation&) {
    uuid = get_node_text(&item, L"uuid");
    title = get_node_text(&item, L"title");
    playlink = get_node_text(&item, L"playlink");
    playswf = get_node_text(&item, L"playswf");
    thumbpath = get_node_text(&item, L"thumbpath");
    description = get_node_text(&item, L"description");
    tags = get_node_text(&item, L"tags");
    uploadtime = get_node_text(&item, L"uploadtime");
    userid = get_node_text(&item, L"userid");
    username = get_node_text(&item, L"username");
    headpic = get_node_text(&item, L"headpic");
    userspace = get_node_text(&item, L"userspace");
    privacy = get_node_text(&item, L"privacy");
    categoryname = get_node_text(&item, L"categoryname");
    // Text without a number leaves the member as it was, so the zero initialisers in the class
    // serve as the defaults.
    read_int(item, L"timespan", timespan);
    read_int(item, L"categoryid", categoryid);
    read_int(item, L"playcount", playcount);
    read_int(item, L"commentcount", commentcount);
    read_int(item, L"favcount", favcount);
    read_int(item, L"upcount", upcount);
    read_int(item, L"downcount", downcount);
    read_int(item, L"isoriginal", isoriginal);
    approvestatus = get_node_text(&item, L"approvestatus");
    // Depends on approvestatus having been read just above. The match is exact: "rejected" stores
    // bitdefault, while "Rejected" or a missing status leaves it empty.
    if (approvestatus == L"none" || approvestatus == L"rejected") bitdefault = get_node_text(&item, L"bitdefault");
  });
}

my_videos_parser::my_videos_parser(const std::string& reply) {
  read_reply(reply, [this](const x::DOMElement& root, x::DOMImplementation& implementation) {
    if (!read_status(root, status)) return;
    read_int(root, L"total", total);
    read_int(root, L"totalpages", totalpages);
    read_int(root, L"currentpage", currentpage);
    read_int(root, L"pagesize", pagesize);
    read_int(root, L"approvedtotal", approvedtotal);
    read_int(root, L"rejectedtotal", rejectedtotal);
    read_int(root, L"nonetotal", nonetotal);
    lastupdate = get_node_text(&root, L"lastupdate");
    // Read last, so the page counts are already stored if building an item throws; the items
    // appended before that stay in the list.
    read_data_items(root, implementation, items);
  });
}

}  // namespace qel
