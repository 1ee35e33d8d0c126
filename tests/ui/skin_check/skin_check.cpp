/*
 * Turns a skin's config.xml into lines of text that say what is wrong with it. An attached_skin
 * loads the config and hangs each top-level object on a headless window of its own. check_tree
 * then judges each attached tree by itself, and check_skin holds the trees against the
 * requirements that read_requirements parsed from text files. skin_names attaches a skin the same
 * way but flattens it into a set of strings, which compare_skins subtracts in both directions. The
 * controls are used only while their attached_skin lives, because its destructor destroys the
 * windows and releases the style.
 */
#include "tests/ui/skin_check/skin_check.h"

#include "platform/codepage/codepage.h"
#include "platform/folders/folders.h"
#include "platform/skin/model.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/window.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace qel_test {
namespace {

namespace fs = boost::filesystem;
using platform::skin::control;
using platform::skin::properties;

std::string narrow(const std::wstring& text) { return platform::wide_to_ansi(text); }

// Whether a control of these properties raises the toolkit event, as the
// wx presenter and the headless toolkit report them.
bool raises(const properties& p, int code) {
  const bool button = p.kind == L"wxButton" || p.kind == L"wxBitmapButton";
  const bool toggle = p.kind == L"wxToggleButton" || p.kind == L"wxCheckBox";
  switch (code) {
    case platform::skin::pointer_enter:
    case platform::skin::pointer_leave:
    case platform::skin::pointer_move:
      return true;
    case platform::skin::clicked:
      return button;
    // A toggle has several roles: with tree_node it is a tree branch, with a page a tab, and only
    // with neither a plain check. A wxCheckBox that has a page but no tree_node raises none of the
    // three events, since tab_selected also asks for a wxToggleButton.
    case platform::skin::check_toggled:
      return toggle && p.page.empty() && !p.tree_node;
    case platform::skin::tree_toggled:
      return toggle && p.tree_node;
    case platform::skin::tab_selected:
      return p.kind == L"wxToggleButton" && !p.page.empty();
    case platform::skin::item_chosen:
    case platform::skin::item_activated:
    case platform::skin::list_pointer_enter:
    case platform::skin::layout_resized:
      return p.kind == L"wxScrolledWindow";
    case platform::skin::scrolled:
      return p.kind == L"wxScrollBar";
    case platform::skin::slider_moved:
      return p.kind == L"wxSlider";
    case platform::skin::text_click:
      // A placeholder hosts the program's own text box.
      return p.kind == L"wxTextCtrl" || p.kind == L"unknown";
    case platform::skin::text_changed:
      return p.kind == L"wxTextCtrl";
    case platform::skin::choice_made:
      return p.kind == L"wxChoice";
    case platform::skin::radio_chosen:
      return p.kind == L"wxRadioButton";
    // A code not listed above counts as one that cannot be raised, so a mistyped number in a
    // requirements file is reported instead of passing.
    default:
      return false;
  }
}

// Visits the parent before its children and the children in sibling order. The start control is
// visited without a test, and its own siblings are not followed.
void walk(control c, const std::function<void(control)>& visit) {
  visit(c);
  for (control child = c.first_child(); child; child = child.next_sibling()) walk(child, visit);
}

// A loaded skin and a headless window per top-level object, released at the end.
class attached_skin {
 public:
  explicit attached_skin(const fs::path& config) {
    handle_ = platform::skin::LoadStyleW(platform::from_path(config).c_str());
    // After a failed load skin_ stays null and there are no roots, so loaded() must be asked
    // before has_style(), which dereferences skin_.
    if (!handle_) return;
    skin_ = platform::skin::detail::find_skin(handle_);
    for (const auto& object : skin_->objects) {
      auto window = std::make_unique<platform::ui::window>();
      // The || skips the attach when the frame was not created. One object's failure is recorded
      // and the loop goes on with the next.
      if (!window->create_frame(object.first) ||
          platform::skin::WindowManager_Attach(handle_, window->handle(), object.first.c_str()) != 1) {
        failed_.push_back(object.first);
        continue;
      }
      // The handle has to be read before the window is moved into windows_, because the move
      // leaves the local pointer null.
      roots_[object.first] = platform::skin::GetPluginByName(window->handle(), object.first.c_str());
      windows_.push_back(std::move(window));
    }
  }
  // Undoes the constructor in reverse: first the windows, then the style handle they were attached
  // from. A handle of 0 means nothing was loaded and nothing is released.
  ~attached_skin() {
    for (auto& w : windows_) w->destroy();
    if (handle_) platform::skin::ReleaseStyle(handle_);
  }
  // A copy would release the same handle a second time.
  attached_skin(const attached_skin&) = delete;
  attached_skin& operator=(const attached_skin&) = delete;

  bool loaded() const { return handle_ != 0; }
  const std::map<std::wstring, control>& roots() const { return roots_; }
  const std::vector<std::wstring>& failed() const { return failed_; }
  bool has_style(const std::wstring& name) const {
    std::lock_guard<std::recursive_mutex> lock(skin_->core->mutex);
    return skin_->core->styles.count(name) != 0;
  }

 private:
  platform::skin::skin_handle handle_ = 0;
  std::shared_ptr<platform::skin::detail::loaded_skin> skin_;
  std::vector<std::unique_ptr<platform::ui::window>> windows_;
  std::map<std::wstring, control> roots_;
  std::vector<std::wstring> failed_;
};

// The strict comparisons let neighbours share an edge: spans 0 to 28 and 28 to 56 do not overlap,
// since 28 < 28 is false.
bool overlap(const platform::ui::rect& a, const platform::ui::rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Gives position and size, not the far corner: left 769, top 4, right 797, bottom 28 becomes
// "(769,4 28x24)".
std::string describe(const platform::ui::rect& r) {
  std::ostringstream out;
  out << "(" << r.left << "," << r.top << " " << r.width() << "x" << r.height() << ")";
  return out.str();
}

// The structural problems of one attached tree.
void check_tree(const std::string& top, control root, const attached_skin& skin, std::vector<std::string>& out) {
  std::map<std::wstring, int> seen;
  std::set<std::wstring> names;
  // All names are gathered before the second walk, because a tab or a list may name a control that
  // comes later in the tree.
  walk(root, [&](control c) { names.insert(c.name()); });
  walk(root, [&](control c) {
    const properties p = c.props();
    const std::string where = top + ": " + narrow(p.name);
    // Testing for exactly 2 reports a repeated name once, however often it occurs.
    if (++seen[p.name] == 2) out.push_back(where + " is named twice (the code finds only the first)");
    if (!p.style.empty() && !skin.has_style(p.style)) {
      out.push_back(where + " starts with the style " + narrow(p.style) + ", which config.xml lacks");
    }
    if (!p.page.empty() && !names.count(p.page)) {
      out.push_back(where + " is a tab of the page " + narrow(p.page) + ", which is not there");
    }
    if (!p.scrollbar.empty() && !names.count(p.scrollbar)) {
      out.push_back(where + " names the scroll bar " + narrow(p.scrollbar) + ", which is not there");
    }
    if (p.kind == L"wxScrolledWindow" && c.first_child() && c.first_child().props().visible) {
      out.push_back(where + " shows its first child (the item template must be hidden)");
    }
    // Children within their parent; shown siblings side by side, never on top.
    const platform::ui::rect inside{0, 0, p.bounds.width(), p.bounds.height()};
    // Holds the visible siblings already passed, so each pair is compared once and the later
    // sibling is named first in the message.
    std::vector<properties> shown;
    for (control child = c.first_child(); child; child = child.next_sibling()) {
      const properties k = child.props();
      const platform::ui::rect& b = k.bounds;
      if (b.left < inside.left || b.top < inside.top || b.right > inside.right || b.bottom > inside.bottom) {
        out.push_back(top + ": " + narrow(k.name) + " " + describe(b) + " reaches outside " + narrow(p.name) + " " +
                      describe(inside));
      }
      // Hidden children must still fit their parent, but they may lie on top of others, as pages
      // in the same place do while one of them is shown.
      if (!k.visible) continue;
      for (const properties& other : shown) {
        if (overlap(other.bounds, b)) {
          out.push_back(top + ": " + narrow(k.name) + " " + describe(b) + " overlaps " + narrow(other.name) + " " +
                        describe(other.bounds));
        }
      }
      shown.push_back(k);
    }
  });
}

// Stripping "\r" lets files with Windows line ends read like the others. For "  a b\r" begin is 2
// and the last kept index 4, so 4 - 2 + 1 = 3 characters remain.
std::string trim(const std::string& s) {
  const auto begin = s.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

}  // namespace

std::vector<window_requirements> read_requirements(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  // A directory iterator promises no order; sorting keeps the order of the reported problems the
  // same from run to run.
  std::sort(files.begin(), files.end());
  std::vector<window_requirements> all;
  for (const fs::path& file : files) {
    window_requirements r;
    r.window = platform::ansi_to_wide(file.stem().string());
    std::istringstream lines(slurp(file));
    std::string text;
    // The count advances in the loop head, so blank and comment lines, which leave by continue,
    // are counted too and the error names the real line.
    for (int number = 1; std::getline(lines, text); ++number) {
      // Without a '#' find gives npos, and substr then keeps the whole line.
      text = trim(text.substr(0, text.find('#')));
      if (text.empty()) continue;
      std::istringstream words(text);
      std::string first, word;
      words >> first;
      const auto bad = [&](const std::string& why) {
        return std::runtime_error(file.filename().string() + " line " + std::to_string(number) + ": " + why);
      };
      if (first == "style") {
        if (!(words >> word)) throw bad("a style line needs the style's name");
        r.styles.insert(platform::ansi_to_wide(word));
        continue;
      }
      // The lookup creates the entry even when no codes follow, so a bare name only demands that
      // the control exists. A name on two lines collects the codes of both.
      std::vector<int>& codes = r.controls[platform::ansi_to_wide(first)];
      while (words >> word) {
        // stoi stops at the first character that is not a digit: "1x" gives code 1 with used 1 of
        // 2, and is refused. When stoi throws, for no number or one too large, used stays 0 and
        // code -1, which leads to the same error.
        std::size_t used = 0;
        int code = -1;
        try {
          code = std::stoi(word, &used);
        } catch (const std::exception&) {
        }
        if (used != word.size() || code < 0) throw bad("\"" + word + "\" is not an event code");
        codes.push_back(code);
      }
    }
    all.push_back(std::move(r));
  }
  return all;
}

std::vector<std::string> check_skin(const fs::path& config, const std::vector<window_requirements>& required) {
  std::vector<std::string> out;
  attached_skin skin(config);
  if (!skin.loaded()) return {config.string() + " does not load (see the log)"};
  // An object that could not be attached has no root, so a required window of that name is
  // reported again below as missing.
  for (const std::wstring& name : skin.failed()) out.push_back(narrow(name) + " cannot be attached");
  for (const auto& root : skin.roots()) check_tree(narrow(root.first), root.second, skin, out);

  for (const window_requirements& r : required) {
    const std::string window = narrow(r.window);
    auto root = skin.roots().find(r.window);
    if (root == skin.roots().end()) {
      out.push_back("the skin has no window " + window);
      continue;
    }
    std::map<std::wstring, properties> found;
    // emplace keeps the first control of a repeated name in walk order, so the events are tested
    // against that one.
    walk(root->second, [&](control c) { found.emplace(c.name(), c.props()); });
    for (const auto& entry : r.controls) {
      auto it = found.find(entry.first);
      if (it == found.end()) {
        out.push_back(window + ": no control " + narrow(entry.first));
        continue;
      }
      for (int code : entry.second) {
        if (!raises(it->second, code)) {
          out.push_back(window + ": " + narrow(entry.first) + " (" + narrow(it->second.kind) + ") cannot raise event " +
                        std::to_string(code));
        }
      }
    }
    for (const std::wstring& style : r.styles) {
      if (!skin.has_style(style)) out.push_back(window + ": config.xml has no style " + narrow(style));
    }
  }
  return out;
}

// A config that does not load yields an empty set, not an error, because roots() is then empty.
// Controls of equal name and kind under one object merge into one entry.
std::set<std::string> skin_names(const fs::path& config) {
  std::set<std::string> names;
  attached_skin skin(config);
  for (const auto& root : skin.roots()) {
    walk(root.second, [&](control c) {
      names.insert(narrow(root.first) + "/" + narrow(c.name()) + " (" + narrow(c.kind()) + ")");
    });
  }
  return names;
}

// The kind is part of each string, so a control present in both skins with different kinds gives
// two lines, one for each side.
std::vector<std::string> compare_skins(const fs::path& a, const fs::path& b) {
  const std::set<std::string> in_a = skin_names(a), in_b = skin_names(b);
  // The name comes from the folder that holds the config: ".../VelmoraSkin/config.xml" gives
  // "VelmoraSkin".
  const std::string name_a = a.parent_path().filename().string(), name_b = b.parent_path().filename().string();
  std::vector<std::string> out;
  for (const std::string& n : in_a) {
    if (!in_b.count(n)) out.push_back("only " + name_a + " has " + n);
  }
  for (const std::string& n : in_b) {
    if (!in_a.count(n)) out.push_back("only " + name_b + " has " + n);
  }
  return out;
}

}  // namespace qel_test
