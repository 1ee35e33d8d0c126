// A tour: the steps of a scripted walk through the client, read from a tour
// file with one step a line:
//
//   NAME ACTION ARGUMENTS...
//
// Words are separated by blanks; a word holding blanks is written in double
// quotes (\" and \\ inside). Empty lines and lines starting with '#' are
// skipped. Actions and their arguments:
//
//   click WINDOW CONTROL [X Y] a real click on the control of the skin window:
//                              the first of that name in sight on the screen
//                              (not scrolled out of its list's window); a
//                              name ending in "*" matches any rest (a clone
//                              of a list by its template's name); at its
//                              middle, or at (X, Y) from its top left (a
//                              negative number counts from its right or
//                              bottom edge: a button of a page it hosts)
//   double WINDOW CONTROL      a real double click on the control
//   point WINDOW CONTROL       moves the pointer over the control (hover)
//   wheel WINDOW CONTROL N     moves the pointer over the control and turns
//                              the real mouse wheel N notches there (down
//                              when positive, up when negative)
//   rclick WINDOW X Y          a real right click at (X, Y) from the skin
//                              window's top left
//   drag WINDOW X Y DX DY      a real left drag: a press at (X, Y) from the
//                              skin window's top left, a move by (DX, DY) in
//                              steps, a release; done once the window has
//                              moved by (DX, DY)
//   type TEXT                  types the text (ASCII) into the focused control
//   key KEY                    presses a key: Enter, Escape, Tab, Back, Delete,
//                              Up, Down, Left, Right, Home, End, Space, F1..F12
//                              or one character, after Ctrl+, Alt+, Shift+
//   wait LIMIT CONDITION...    waits until the condition holds, at most LIMIT
//                              (milliseconds, or seconds with an "s"), and
//                              gives the screen a moment to draw it:
//                                window WINDOW            a skin window shown
//                                shown WINDOW CONTROL     a control in sight
//                                                         (shown, not scrolled
//                                                         out of its list)
//                                hidden WINDOW CONTROL    a control not in sight
//                                items WINDOW LIST N      a list holding N items
//                                                         shown on the screen
//                                text WINDOW CONTROL TEXT a control's text (or
//                                                         of the box it hosts)
//                                size WINDOW W H          the skin window and its
//                                                         window W x H pixels
//                                log TEXT                 a log line holding TEXT
//                                answered                 every armed menu and
//                                                         chooser answer taken
//                                opened TEXT              an address holding TEXT
//                                                         opened in the browser
//                                notified TEXT            a notification or tray
//                                                         balloon holding TEXT
//   pause MS                   waits that long
//   shot                       only the screenshot every step takes
//   menu CHOICE                the next pop-up menu chooses the command whose
//                              text is CHOICE, or whose id is the number after
//                              "#" (the tour answers the desktop's menus,
//                              choosers, tray and browser: tour_desktop.h)
//   choose PATH...             the next file or folder chooser answers the
//                              paths (relative ones from the tour file's folder;
//                              "$NAME/rest" from the environment variable NAME)
//   cancel                     the next menu or chooser is cancelled
//   tray ACTION                click, double (click) or right (click) on the
//                              tray icon
//   restart                    ends the client and starts it again; the tour
//                              goes on in the new process
//   second ARGUMENTS...        starts a second copy with the arguments (a
//                              protocol link); the tour goes on in it, or here
//                              when it ends without taking it up
//
// Thread safety: reentrant.
#pragma once

#include <boost/filesystem/path.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace qel::tour {

struct step {
  int line = 0;
  std::string name;
  std::string action;
  std::vector<std::string> args;

  // The action and its arguments as written, for messages and captions.
  std::string text() const;
};

// The steps of a tour file. Throws std::runtime_error "FILE:LINE: reason" for
// a file that cannot be read, an unknown action or condition, or a step with
// the wrong arguments.
std::vector<step> read_tour(const boost::filesystem::path& file);

// The steps of a tour text (tests); `origin` names it in errors.
std::vector<step> parse_tour(const std::string& text, const std::string& origin);

// A wait's limit: "250" or "250ms" milliseconds, "5s" seconds. Throws
// std::invalid_argument for anything else.
std::chrono::milliseconds parse_limit(const std::string& word);

}  // namespace qel::tour
