// What the resource compiler reads from a script: the resources it knows,
// kept for the generator: string tables, dialog templates, menus,
// accelerator tables, toolbars and the bytes of bitmaps, icons and cursors.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace rc {

// Where a token or line came from, for messages.
struct SourcePos {
  std::string file;
  int line = 0;
};

// A fault in the script: reported as "file:line: error: message".
struct RcError : std::runtime_error {
  RcError(const SourcePos& at, const std::string& message)
      : std::runtime_error(at.file + ":" + std::to_string(at.line) + ": error: " + message), pos(at) {}
  SourcePos pos;
};

// A resource's name: an id, or a name proper (kept upper-cased, as the
// platform compares names without regard to case).
struct RcName {
  unsigned id = 0;
  std::string name;  // empty: the id
  bool IsId() const { return name.empty(); }
  // For messages: the id's number or the name.
  std::string Text() const { return name.empty() ? std::to_string(id) : name; }
  // The text form a resource name takes at run time: "#12" or the name.
  std::string RunTimeName() const { return name.empty() ? "#" + std::to_string(id) : name; }
  bool operator==(const RcName& o) const { return id == o.id && name == o.name; }
};

struct RcString {
  unsigned id = 0;
  std::string text;  // UTF-8, escapes resolved
  SourcePos pos;
};

struct RcControl {
  std::string cls;      // window class name ("BUTTON", "SysListView32", ...)
  unsigned id = 0;
  bool hasText = false;
  std::string text;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  unsigned style = 0, exStyle = 0;
};

struct RcDialog {
  RcName id;
  bool extended = false;  // DIALOGEX
  int x = 0, y = 0, cx = 0, cy = 0;
  unsigned style = 0, exStyle = 0;
  bool hasCaption = false;
  std::string caption;
  bool hasFont = false;
  std::string face;
  int pointSize = 0, weight = 0, charset = 0;
  bool italic = false;
  std::string cls;      // empty: the standard dialog class
  bool hasMenu = false;
  RcName menu;
  std::vector<RcControl> controls;
  SourcePos pos;
};

struct RcMenuItem {
  unsigned flags = 0;   // MF_* values
  unsigned id = 0;
  bool hasText = false;
  std::string text;
  std::vector<RcMenuItem> children;
};

struct RcMenu {
  RcName id;
  std::vector<RcMenuItem> items;
};

struct RcAccel {
  unsigned flags = 0;   // FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT
  unsigned key = 0;
  unsigned cmd = 0;
};

struct RcAccelTable {
  RcName id;
  std::vector<RcAccel> entries;
};

// A toolbar: its button size and, in order, each button's command id
// (0 for a separator). Its picture is the bitmap of the same id.
struct RcToolbar {
  RcName id;
  int cx = 0, cy = 0;
  std::vector<unsigned> items;
};

// A picture resource: a file embedded byte for byte.
struct RcFileResource {
  std::string type;     // "BITMAP", "ICON", "CURSOR"
  RcName id;
  std::string path;
  std::string bytes;
};

struct RcScript {
  std::vector<RcString> strings;
  std::vector<RcDialog> dialogs;
  std::vector<RcMenu> menus;
  std::vector<RcAccelTable> accelerators;
  std::vector<RcToolbar> toolbars;
  std::vector<RcFileResource> files;
  std::vector<std::string> inputs;   // files read besides the script and its headers
  std::vector<std::string> skipped;  // statements passed over, e.g. "DIALOGEX at x.rc:12"
};

}  // namespace rc
