/*
 * Runs the generated serializer into a string stream, so the whole document is held in memory
 * before it is returned.
 */
#include "client/webapi/message_list.h"

#include <sstream>

namespace qel {

std::string message_list_text(const icontents_xml::IContents& messages) {
  std::ostringstream out;
  icontents_xml::iContents_(out, messages, xml_schema::namespace_infomap(), "UTF-8",
                            xml_schema::flags::dont_initialize);
  return out.str();
}

}  // namespace qel
