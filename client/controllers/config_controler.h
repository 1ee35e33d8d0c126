// qel::config_controler: the user's settings, kept in config.xml in the data
// folder, and the Subject that tells the controllers depending on them when
// they were saved.
//
// The fields are public and read directly; nothing checks their ranges. The
// constructor gives them the defaults (without creating the download folder),
// so they are never undefined, even when Load throws. Load reads the file and
// notifies nobody, unless the file is missing: then the defaults are written
// by Save, which notifies. Save writes the file whole (never half) and then
// notifies every observer in attach order.
//
// Failures (qel::io_error, code 1):
//   "config_controler::Load--->读取配置文件失败"  the file is empty or does not
//       fit the schema (bad XML, another root, a missing element, a number
//       that is not one); no field changes;
//   "config_controler::Save--->写文件失败"  the file cannot be written; the old
//       file stays, nobody is notified, the fields keep their values.
//
// The XML library must have been initialised (qel::startup).
//
// Thread safety: none. Every operation, and the observers' update inside
// Save, runs on the UI thread.
#pragma once

#include "client/core/observer.h"

#include <string>

namespace qel {

class config_controler : public Subject {
 public:
  config_controler();

  // True when config.xml was read; false when it could not be opened and the
  // defaults were written instead.
  bool Load();
  // Writes config.xml from the fields, then notifies.
  void Save();
  // Every field to its default; makes the default download folder when it is
  // missing. Does not save.
  void set_default();
  // autorun := whether the start-with-session link exists; unchanged when the
  // startup folder cannot be named.
  void check_autorun();

  bool autorun;      // start with the session
  bool affirm;       // kept in the file only
  bool prompt;       // a notice when a transfer finishes
  bool pallet;       // closing the main window hides it to the tray
  std::wstring path; // download folder, ending with a separator
  int maxsize;       // kept in the file and edited; read by no controller
  int maxdowncount;  // most downloads running at once
  int maxupcount;    // most uploads running at once
  int shuttype;      // 1 no scheduled shutdown, 2 after all transfers, 3 after `time`
  int time;          // minutes until a shutdown of type 3

  // The defaults of the numbers, for a new controller and set_default alike
  // (the flags all default to true, the folder to the documents' download one).
  static constexpr int default_maxsize = 1024;
  static constexpr int default_maxdowncount = 3;
  static constexpr int default_maxupcount = 3;
  static constexpr int default_shuttype = 1;
  static constexpr int default_time = 15;
};

}  // namespace qel
