// Names of the files that the paged commands fetch records' images into: one
// sub-folder of the data folder per list ("hotalbum", "videoinalbum", ...),
// one file per image, named after the local time of the fetch with the image
// URL's extension ("20131105T143012.123456.jpg").
//
// Thread safety: reentrant; any thread may call them.
#pragma once

#include <string>

namespace qel {

// The extension of an image URL taken as a path: from the last full stop of its
// last component on, the full stop included; empty when there is none.
std::wstring image_extension(const std::wstring& url);

// The file to fetch `url` into: the data folder joined with `sub_folder` (a
// name such as "\hotalbum"; leading separators are dropped), created when
// missing, and a name made of the local time now and the URL's extension.
// Throws boost::filesystem::filesystem_error when the folder cannot be made.
std::wstring image_cache_file(const std::wstring& sub_folder, const std::wstring& url);

}  // namespace qel
