// The numbers of the messages that the views and the frame's own list
// operations post to the main frame, with what each carries. A record posted
// with a message belongs to the frame's handler from then on.
//
// Thread safety: constants only.
#pragma once

#include "platform/ui/types.h"

namespace qel {

using platform::ui::UINT;
using platform::ui::WM_USER;

constexpr UINT UM_TRAY_NOTIFY = WM_USER + 1021;            // icon id, mouse message
constexpr UINT UM_SHOW_PUBLISHED_ITEM = WM_USER + 1031;    // an item control of the published videos
constexpr UINT UM_SHOW_PENDING_ITEM = WM_USER + 1032;      // an item control of the pending videos
constexpr UINT UM_SHOW_REJECTED_ITEM = WM_USER + 1033;     // an item control of the rejected videos
constexpr UINT UM_REDRAW_CONTROL = WM_USER + 1034;         // a control
constexpr UINT UM_SHOW_LIST_ITEM = WM_USER + 1035;         // wparam a list control, the row's id text
constexpr UINT UM_REDRAW_CONTROL_2 = WM_USER + 1038;       // a list container
constexpr UINT UM_RESET_CONTROL = WM_USER + 1039;          // a control
constexpr UINT UM_SHOW_DOWNLOAD_ITEM = WM_USER + 1040;     // a row control of a download list
constexpr UINT UM_DOWNLOAD_ROW = WM_USER + 1041;           // qel::task_row of a finished download
constexpr UINT UM_SHOW_LIST_ITEM_LOCKED = WM_USER + 1042;  // a new row control of the running downloads
constexpr UINT UM_DOWNLOAD_UPDATE = WM_USER + 1043;        // qel::task_row: a download's entry, progress or failure
constexpr UINT UM_UPLOAD_ROW = WM_USER + 1044;             // qel::task_row of a finished upload
constexpr UINT UM_SHOW_UPLOAD_ITEM = WM_USER + 1045;       // a row control of an upload list
constexpr UINT UM_UPLOAD_UPDATE = WM_USER + 1046;          // qel::task_row: an upload's entry, progress, state or failure
constexpr UINT UM_VIEW_CALL = WM_USER + 1047;              // qel::view_call: a frame operation for the UI thread

}  // namespace qel
