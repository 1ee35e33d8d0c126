// The image caches of the list controllers: one sub-folder of the data folder
// per list ("hotalbum", "videoinalbum", "newest_recommand", "VideoSearch",
// "AlbumSearch", "myvideo"), whose pictures are left over from the last run
// until it is emptied.
//
// A folder is emptied at most once per run, before the first picture of the
// run lands in it: controllers that share a folder (the two hot-album
// controllers) never delete each other's pictures, and a list shown earlier in
// the run keeps its pictures.
//
// Thread safety: any thread may call it; a lock makes the first call per
// folder the only one that empties it.
#pragma once

#include <string>

namespace qel {

// Deletes every entry directly inside the data folder's sub-folder `name`,
// the first time it is asked for that name in this process; later calls do
// nothing. A folder that is missing or cannot be emptied is logged and left.
void empty_cache_folder_once(const std::wstring& name);

}  // namespace qel
