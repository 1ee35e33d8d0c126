/*
 * Passes the document to the generated writer, which serializes directly into the caller's stream.
 */
#include "client/webapi/play_list.h"

namespace qel {

void write_play_list(std::ostream& out, const video_xml::video& play_list) {
  video_xml::video_(out, play_list, xml_schema::namespace_infomap(), "UTF-8", xml_schema::flags::dont_initialize);
}

}  // namespace qel
