// qel::make_view: the frame's factory of its seven views, by kind: 1 search,
// 2 upload, 3 hot albums, 4 my videos, 5 newest recommendations, 6 download,
// 7 my messages; null for any other kind. The caller owns the view and gives
// it its frame (frame_view::set_frame) before any controller uses it.
//
// Thread safety: any thread.
#pragma once

#include "client/ui/views/frame_view.h"

#include <memory>

namespace qel {

std::unique_ptr<frame_view> make_view(int kind);

}  // namespace qel
