// upload.xml, the finished uploads of one user:
// <data folder>/<escaped display name>upload.xml, read and written through the
// generated binding of upload.xsd (namespace qel::upload_xml: classes Uploads
// and Uploaded, parse and serialise functions uploads_).
//
// Reading: text that is not such a document raises the binding's error
// (xml_schema::exception: parsing for bad XML or a "size" that is not an
// xs:float, unexpected_element for another root, expected_element naming a
// missing element).
// Writing: the whole list as the file's bytes (XML declaration, UTF-8,
// indented); a serialisation error is the binding's xml_schema::serialization.
//
// The XML library must have been initialised (qel::startup).
//
// Thread safety: reentrant; the caller guards its list and the file (the
// upload controller's lock).
#pragma once

#include "client/transfer/upload.hxx"

#include <boost/filesystem/path.hpp>

#include <memory>
#include <string>

namespace qel {

std::unique_ptr<upload_xml::Uploads> parse_upload_list(const std::string& text);

std::string serialize_upload_list(const upload_xml::Uploads& list);

// The user's upload.xml. Throws what app_data_folder throws.
boost::filesystem::path upload_list_file(const std::wstring& display_name);

}  // namespace qel
