// The message-list document handed to the message page: the generated binding
// (icontents.xsd, namespace qel::icontents_xml: IContents, Icontent) and its
// writer.
//
// The message view appends one Icontent per record (its five texts already
// formed, UTF-8) to IContents::icontent() and hands the page the text of
// message_list_text.
//
// Thread safety: a document is used by one thread at a time; writing needs the
// XML library initialised (qel::startup) and neither initialises nor ends it.
#pragma once

#include "client/webapi/icontents.hxx"

#include <string>

namespace qel {

// The document as UTF-8 XML text: the declaration, then the root "iContents"
// in no namespace with one "icontent" per item in list order, indented. Texts
// are escaped as XML requires. Throws xml_schema::serialization when the
// serializer fails.
std::string message_list_text(const icontents_xml::IContents& messages);

}  // namespace qel
