// The user-information and download-information replies, read through their
// generated bindings (userinfo.xsd, downvideoinfo.xsd):
//   read_userinfo_reply       the reply of qel::server::query_user_info;
//   read_downvideoinfo_reply  the reply of qel::server::query_downvideo_info.
//
// Each renames the reply's root (qel::fix_xml_string), parses it without
// validation and builds the binding's object, which the caller then owns.
// The parse reads nothing but the reply: no external DTD or entity is loaded
// and entity expansion is bounded, as for every reply from the network.
//
// Errors are the binding runtime's, all derived from xml_schema::exception:
//   xml_schema::parsing             the reply is not well-formed XML;
//   xml_schema::unexpected_element  its top element is not "root";
//   xml_schema::expected_element    a required element is missing (or comes
//                                   after an element its parent does not have).
// Integer elements whose text is not a number are not errors; their value is
// then unspecified.
//
// The XML library must have been initialised (qel::startup): these calls
// neither initialise nor terminate it.
//
// Thread safety: reentrant; each call makes its own parser.
#pragma once

#include "client/webapi/downvideoinfo.hxx"
#include "client/webapi/userinfo.hxx"

#include <memory>
#include <string>

namespace qel {

std::unique_ptr<userinfo_xml::Userinfo> read_userinfo_reply(const std::string& reply);

std::unique_ptr<downvideoinfo_xml::Downvideoinfo> read_downvideoinfo_reply(const std::string& reply);

}  // namespace qel
