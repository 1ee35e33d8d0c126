/*
 * Turns a play reply into one video's fields and three lists of stream segments. After the status
 * check, everything is taken from the first "item" under "data", and each segment is parsed again
 * from its own text. An error part-way is dropped by read_reply, leaving the later members at
 * their initial values.
 */
#include "client/webapi/play_videos_parser.h"

#include "client/records/status_text.h"
#include "client/webapi/reply_frame.h"

namespace qel {

namespace x = xercesc;

namespace {

// Applies the same text test as the reply's status, so a flag element holding "1" reads as false.
void read_flag(const x::DOMElement& item, const wchar_t* name, bool& flag) {
  is_success_status(get_node_text(&item, name), flag);
}

}  // namespace

play_videos_parser::player_video_parser::player_video_parser(const std::string& fragment) {
  read_reply(fragment, [this](const x::DOMElement& item, x::DOMImplementation&) {
    url = get_node_text(&item, L"url");
    read_int(item, L"duration", duration);
  });
}

play_videos_parser::play_videos_parser(const std::string& reply) {
  read_reply(reply, [this](const x::DOMElement& root, x::DOMImplementation& implementation) {
    if (!read_status(root, status)) return;
    // The inner call may return null, which first_element accepts, so one check below covers both
    // a missing "data" and a missing "item".
    const x::DOMElement* found = first_element(first_element(&root, L"data"), L"item");
    if (!found) return;
    // The element belongs to the parser's document, which is released when read_reply returns, so
    // values are copied into members and no pointer into it is kept.
    const x::DOMElement& item = *found;

    videoId = get_node_text(&item, L"videoId");
    title = get_node_text(&item, L"title");
    imagePath = get_node_text(&item, L"imagePath");
    uploadTime = get_node_text(&item, L"uploadTime");
    videoDetailInfo = get_node_text(&item, L"videoDetailInfo");
    videoTags = get_node_text(&item, L"videoTags");
    inner_code = get_node_text(&item, L"inner_code");
    outer_code = get_node_text(&item, L"outer_code");
    downloadURL = get_node_text(&item, L"downloadURL");
    isthreedmode = get_node_text(&item, L"isthreedmode");
    relation = get_node_text(&item, L"relation");
    headPic = get_node_text(&item, L"headPic");
    userName = get_node_text(&item, L"userName");
    userVideo = get_node_text(&item, L"userVideo");
    ip = get_node_text(&item, L"ip");
    watchUserId = get_node_text(&item, L"watchUserId");
    userId = get_node_text(&item, L"userId");
    read_int(item, L"timeSpan", timeSpan);
    read_int(item, L"categoryId", categoryId);
    read_int(item, L"displayOrder", displayOrder);
    read_int(item, L"playCount", playCount);
    read_int(item, L"commentCount", commentCount);
    read_int(item, L"upCount", upCount);
    read_int(item, L"downCount", downCount);
    read_int(item, L"rateCount", rateCount);
    read_int(item, L"rate", rate);
    read_int(item, L"hasPriority", hasPriority);
    read_flag(item, L"isRated", isRated);
    read_flag(item, L"isDigged", isDigged);
    read_flag(item, L"isFavorited", isFavorited);
    read_flag(item, L"isLogin", isLogin);

    // Tag names are matched whole, so "videoList" does not pick up "videoListSHD" or
    // "videoListHD". A missing list gives null, for which read_child_items appends nothing.
    read_child_items(find_first_element(&item, L"videoList"), implementation, videoList);
    read_child_items(find_first_element(&item, L"videoListSHD"), implementation, videoListSHD);
    read_child_items(find_first_element(&item, L"videoListHD"), implementation, videoListHD);
  });
}

}  // namespace qel
