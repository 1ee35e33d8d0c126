// download.xml, the finished downloads of one user:
// <data folder>/<escaped sign-in name>download.xml, read and written through
// the generated binding of download.xsd (namespace qel::download_xml:
// downloads, downloaded, files; parse and serialise functions downloads_).
//
// Reading: a missing, unreadable or empty file gives an empty list. Text that
// is not such a document raises the binding's error (xml_schema::exception:
// parsing, unexpected_element, expected_element, or the number type's parse
// error), which the caller turns into its own message.
// Writing: the whole list is serialised into memory first; a serialisation
// error is the qel::io_error (code 0) "序列化失败,返回码无意义" and writes
// nothing. The bytes then replace the file's content (the old content stays
// when they cannot be written); failing that, the log gets
// "download_controler::__update_storage--->写文件失败" and the qel::io_error
// (code 0) "更新下载存储文件失败,返回码无意义" is thrown.
//
// The XML library must have been initialised (qel::startup).
//
// Thread safety: reentrant; the caller guards its list and the file (the
// download controller's lock).
#pragma once

#include "client/transfer/download.hxx"

#include <memory>
#include <string>

namespace qel {

std::unique_ptr<download_xml::downloads> parse_download_list(const std::string& text);

std::unique_ptr<download_xml::downloads> read_download_list(const std::wstring& user_name);

void write_download_list(const download_xml::downloads& list, const std::wstring& user_name);

}  // namespace qel
