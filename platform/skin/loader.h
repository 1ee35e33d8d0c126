// Reads a skin folder: config.xml (XRC files, style table, image resources)
// and the XRC files' top-level objects as prototypes of windows and items.
//
// config.xml:
//   <skin>
//     <xrc file="dialogs.xrc"/>                      one or more, relative
//     <style name="title">                           any number
//       <look state="0" foreground="#333333" background="#F6FCEF"
//             font="WenQuanYi Micro Hei" size="10" bold="1" bitmap="a.png"/>
//     </style>
//     <image name="logo" file="images/logo.png"/>    any number
//   </skin>
//
// In the XRC files every object's pos and size are pixels (no sizers). Read
// of each object: its class and name, label (with "__" for an underscore),
// value, tooltip, pos, size, hidden, enabled, checked, range, animation,
// skinstyle (the style-table name it starts with) and state (the state word
// it starts with, e.g. 8 for the tab a tab set opens with). object_ref copies a
// top-level object; its own name and parameters replace the copy's.
//
// Thread safety: reentrant.
#pragma once

#include "platform/skin/model.h"

#include <boost/filesystem/path.hpp>
#include <memory>
#include <string>

namespace platform::skin::detail {

// The loaded skin, or null with the reason in error.
std::shared_ptr<loaded_skin> load_skin(const boost::filesystem::path& config, std::string& error);

}  // namespace platform::skin::detail
