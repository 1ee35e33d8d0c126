// The player's play list, video.xml: the generated binding of the document
// (video.xsd, namespace qel::video_xml: video, chapters, chapters2, chapters3,
// chapter, chapter1, chapter2) and its writer.
//
// The player controller builds a qel::video_xml::video, appends the stream
// segments to the chapter() sequences of its three lists and writes it with
// write_play_list into the file it opened.
//
// Thread safety: a document is used by one thread at a time; writing needs the
// XML library initialised (qel::startup) and neither initialises nor ends it.
#pragma once

#include "client/webapi/video.hxx"

#include <ostream>

namespace qel {

// Writes the document as UTF-8 XML with its declaration, indented, the root
// "video" in no namespace; every element is written, empty lists as empty
// elements. Throws xml_schema::serialization when the serializer fails; errors
// of the stream are the stream's.
void write_play_list(std::ostream& out, const video_xml::video& play_list);

}  // namespace qel
