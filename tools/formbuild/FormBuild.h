// The form-building tool's library: reads a short text description of a
// form (server, tables with their columns, and labels, edits, combos, check
// boxes, buttons with actions, a list view and a grid bound to columns),
// builds the form document from it through the shared records and the
// designer's form objects, and writes it as the designer does: .vyr and .qoj
// files, or rows of a server's form catalog. Controls may be named, take
// their values from a SELECT statement, and the form may name the action
// it runs when it opens.
#pragma once

#include <string>
#include <vector>

#include "win32/WinTypes.h"

class CVyrDoc;

namespace formbuild {

struct Column {
  std::string name;
  SHORT sqlType = 452;
  LONG length = 0;
  SHORT scale = 0;
};

struct Table {
  std::string owner;
  std::string name;
  bool primary = false;
  std::vector<Column> columns;
};

// A column of the description: the table's position among the tables and
// the column's among that table's columns.
struct ColumnRef {
  int table = -1;
  int column = -1;
};

enum class Kind { Label, Edit, MLEdit, Combo, Check, Button, List, Grid, Image };

struct Control {
  Kind kind = Kind::Label;
  std::string name;                  // empty: the kind's name and the control id
  int x = 0, y = 0, width = 0, height = 0;
  std::string text;                  // label, check box and button caption
  std::vector<ColumnRef> columns;    // one for edit, combo, check; any for list, grid
  std::vector<std::string> names;    // list and grid: each shown column's name and heading,
  std::vector<std::string> headings;  // bound or not
  std::vector<std::string> values;   // combo list values; check box checked, unchecked
  std::vector<std::string> actions;  // button actions by their English keywords
  std::string select;                // list, grid and combo values from this SELECT
  std::string defaultValue;          // edit, combo, list, grid: the value it starts with ("\t" and a row number: that row)
  int refresh = 0;                   // the SELECT runs again: 0 never, 1 each search, 2 each row,
                                     // 3 when a control of triggers changes
  std::vector<std::string> triggers;  // the controls whose change reloads the list
  bool editable = false;             // a list whose rows the user may change
};

struct Description {
  std::string server;
  std::string owner;
  std::string name;
  std::string caption;
  std::string remarks;
  bool shared = true;
  int width = 640;
  int height = 480;
  std::string initialAction;  // English keyword, run when the form opens
  std::vector<std::string> initialParams;
  // Tables take their columns as their server describes them, as the
  // designer does, when the server can be reached; false keeps the columns
  // as written (a test can so make a form whose table has since changed).
  bool describeFromServer = true;
  std::vector<Table> tables;
  std::vector<Control> controls;
};

// Registers the form records' classes and starts the form library in
// design mode; once per process, before the first Build.
void Initialise();

// The format, as --help prints it.
extern const char* const kFormatHelp;

// Reads a description; false with "line N: ..." in error when it is not one.
bool Parse(const std::string& text, Description& out, std::string& error);

// Fills an empty document with the form. With a host that knows the
// description's server, the panel is bound to it.
void Build(const Description& description, CVyrDoc& doc);

// Writes <base>.vyr and <base>.qoj, each beside its target and renamed.
bool WriteFiles(CVyrDoc& doc, const std::string& base);

// Stores the form in the catalog of its server, replacing a stored form of
// the same owner and name; the program's host gives servers and
// connections.
bool WriteToCatalog(CVyrDoc& doc);

}  // namespace formbuild
