// The form-building tool's library: description reader, form builder and
// writers.
#include "FormBuild.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "designer/VwLOBImageOb.h"
#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/FormColumns.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormModelRegistry.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/LOBImageCtrl.h"
#include "formmodel/ListExtCtrl.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxCtrl.h"
#include "formmodel/VyrDoc.h"
#include "foundations/KoltWrappers.h"
#include "trimvel/Trimvel.h"
#include "velmora/CorvelOb.h"
#include "velmora/Velmora.h"
#include "win32/Win32.h"

namespace formbuild {

// Turns a text description of a form into a form document and saves it to files or to the catalog.
// Parse splits each line into words and passes them to ParseLine, which fills a Description:
// tables come before the controls that refer to them by index, and statements such as name, select
// and default change the latest control. Build makes the frame, view, panel, tables and controls
// from it, and can ask the server for the real column descriptions. Initialise does the class and
// module set-up once per process. This help text states the grammar that ParseLine accepts, so the
// two must change together.
const char* const kFormatHelp = R"(A form description has one statement a line; words are separated by blanks,
a text with blanks is written in double quotes ("" inside is one quote), and
a line starting with # is a comment. Positions and sizes are X Y WIDTH HEIGHT
in pixels; a column is TABLE.COLUMN (or OWNER.TABLE.COLUMN) of a table named
before.

  server NAME                        the form's server (required)
  form OWNER NAME "caption" [W H]    owner and name in the catalog, the
                                     window caption and size (required)
  remarks "text"                     remarks stored in the catalog
  shared yes|no                      shared with other users (default yes)
  initial ACTION ["param" ...]       the action run when the form opens,
                                     with its parameters (Launch: the
                                     control; SQL: the statement)
  table OWNER.NAME [primary] COLUMN:TYPE ...
                                     a table and its columns; TYPE is CHAR(n),
                                     VARCHAR(n), SMALLINT, INTEGER, BIGINT,
                                     DECIMAL(p,s), FLOAT, DATE, TIME,
                                     TIMESTAMP, BLOB or CLOB, with a trailing
                                     ? when nullable
  label X Y W H "text"
  edit X Y W H COLUMN                whole numbers show without digit grouping
  mledit X Y W H COLUMN              an edit of several lines
  combo X Y W H COLUMN ["value" ...] list values
  check X Y W H COLUMN "caption" [CHECKED UNCHECKED]
                                     the values stored when (un)checked
  button X Y W H "caption" ACTION ... actions by their English keywords
                                     ("Search", "Next Row", "Insert", ...);
                                     several make a multiple action
  list X Y W H COLUMN ...            a list view showing the columns; a
                                     column is TABLE.COLUMN, or NAME or
                                     NAME=HEADING for a column of its SELECT;
                                     number columns are right-aligned
  grid X Y W H COLUMN ...            a grid showing the columns, as a list
  image X Y W H COLUMN [text]        a picture (or other large object) field;
                                     with text it shows its value as text,
                                     and a double click opens it in the
                                     desktop's application
  editable                           the list before lets the user insert,
                                     change and delete its rows
  default "text"                     the edit, combo, list or grid before
                                     starts with the text
  default row N                      the combo, list or grid before starts
                                     on its row N
  name NAME                          names the control before (SQL text
                                     refers to a control's value as [NAME]);
                                     a control bound to a column is named
                                     after it, other controls by kind and id
  select "SELECT ..." [search|row]   the list, grid or combo before takes its
                                     values from the statement, again after
                                     each search or each row shown
  select "SELECT ..." after NAME ... the same, again whenever one of the
                                     named controls changes
)";

namespace {

// The caption of the multiple action, whose sub-actions run in turn.
constexpr UINT kMultipleAction = 33223;
// The check box state caption of a box that starts clear.
constexpr UINT kUnchecked = 33269;

// Appends the line's words and returns false on an unclosed quote. A quote opens a text only at
// the start of a word; elsewhere it is an ordinary character. So a heading with blanks is written
// as "QTY=Items sold", with the quotes around the whole word. An empty "" still yields a word,
// which keeps the later words at their places.
bool Tokenize(const std::string& line, std::vector<std::string>& words, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    // The cast matters for bytes above 127: isspace is undefined for a negative char.
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] == '"') {
      for (++i;; ++i) {
        if (i >= line.size()) {
          error = "unterminated text";
          return false;
        }
        if (line[i] == '"') {
          // A doubled quote stands for one quote and the text goes on: "say ""hi""" becomes say
          // "hi". A single quote ends the text.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            word += '"';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        word += line[i];
      }
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
    }
    words.push_back(word);
  }
  return true;
}

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Accepts digits with an optional minus sign and leaves out unchanged on failure. The limit of
// nine characters, sign included, keeps std::stoi within int, as 999999999 is below 2147483647.
bool ToInt(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (size_t j = i; j < s.size(); ++j)
    if (!std::isdigit(static_cast<unsigned char>(s[j]))) return false;
  out = std::stoi(s);
  return true;
}

// NAME:TYPE[(n[,s])][?]
bool ParseColumn(const std::string& word, Column& out, std::string& error) {
  // A missing colon and an empty name are refused alike, since both leave no NAME before the type.
  size_t colon = word.find(':');
  if (colon == 0 || colon == std::string::npos) {
    error = "column '" + word + "' is not NAME:TYPE";
    return false;
  }
  out.name = Upper(word.substr(0, colon));
  std::string type = Upper(word.substr(colon + 1));
  // The question mark comes off first, so that the closing parenthesis is the last character when
  // the size is read. For price:decimal(9,2)? this leaves DECIMAL(9,2), and the result is PRICE
  // with type 485, length 9 and scale 2.
  bool nullable = !type.empty() && type.back() == '?';
  if (nullable) type.pop_back();
  std::vector<int> args;
  size_t open = type.find('(');
  if (open != std::string::npos) {
    if (type.back() != ')') {
      error = "column type '" + type + "' lacks its closing parenthesis";
      return false;
    }
    std::stringstream in(type.substr(open + 1, type.size() - open - 2));
    std::string arg;
    while (std::getline(in, arg, ',')) {
      int n = 0;
      // The upper bound keeps precision and scale within the SHORT they are later cast to.
      if (!ToInt(arg, n) || n < 0 || n > 32767) {
        error = "column type '" + type + "' has a bad size";
        return false;
      }
      args.push_back(n);
    }
    type.resize(open);
  }
  // Each type name gives its SQL type code and the length used when no size is written, so a plain
  // DECIMAL has length 5 and scale 0. The codes are even and stand for columns that are not
  // nullable; the odd number above is the same type, nullable. That is why later tests clear the
  // lowest bit or halve the code before comparing.
  static const std::map<std::string, std::pair<SHORT, LONG>> kTypes = {
      {"CHAR", {452, 1}},    {"VARCHAR", {448, 1}}, {"SMALLINT", {500, 2}}, {"INTEGER", {496, 4}},
      {"BIGINT", {492, 8}},  {"DECIMAL", {484, 5}}, {"FLOAT", {480, 8}},    {"DATE", {384, 10}},
      {"TIME", {388, 8}},    {"TIMESTAMP", {392, 26}}, {"BLOB", {404, 1048576}}, {"CLOB", {408, 1048576}}};
  auto it = kTypes.find(type);
  const bool sized = type == "CHAR" || type == "VARCHAR" || type == "DECIMAL";
  // DECIMAL takes up to two sizes, CHAR and VARCHAR one, and the other types none, so INTEGER(4)
  // is refused here too.
  if (it == kTypes.end() || args.size() > (type == "DECIMAL" ? 2u : sized ? 1u : 0u)) {
    error = "column type '" + type + "' is not one the tool knows";
    return false;
  }
  out.sqlType = SHORT(it->second.first + (nullable ? 1 : 0));
  out.length = args.empty() ? it->second.second : args[0];
  out.scale = SHORT(args.size() > 1 ? args[1] : 0);
  return true;
}

// Resolves a column reference to indexes into d.tables and that table's columns. The indexes stay
// valid because ParseLine only appends tables. Names are compared in upper case, as ParseColumn
// and the table statement store them.
bool FindColumn(const Description& d, const std::string& word, ColumnRef& out, std::string& error) {
  std::string ref = Upper(word);
  // The last dot separates the column, so SALES.ORDERS.ID looks for ID in SALES.ORDERS, while
  // ORDERS.ID matches a table of that name under whichever owner.
  size_t dot = ref.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    error = "'" + word + "' is not TABLE.COLUMN";
    return false;
  }
  std::string table = ref.substr(0, dot), column = ref.substr(dot + 1);
  for (size_t t = 0; t < d.tables.size(); ++t) {
    const Table& tab = d.tables[t];
    // When two owners have a table of the same name, the first one that holds the column wins; a
    // match without the column does not end the search.
    if (table != tab.name && table != tab.owner + "." + tab.name) continue;
    for (size_t c = 0; c < tab.columns.size(); ++c) {
      if (tab.columns[c].name != column) continue;
      out.table = int(t);
      out.column = int(c);
      return true;
    }
  }
  error = "no column '" + word + "' in the tables named before";
  return false;
}

// Applies one statement to the description. The words must not be empty, which Parse ensures by
// skipping blank lines. On false, error holds the reason and d may already carry part of the
// statement, so the caller has to give up on the description. Verbs are matched in lower case
// only, and a verb that is no statement of its own is looked up as a control kind at the end.
bool ParseLine(const std::vector<std::string>& w, Description& d, bool& hasServer, bool& hasForm,
               std::string& error) {
  const std::string verb = w[0];
  // The counts include the verb, while the message leaves it out: need(4, 6) reports 3 to 5 words.
  // A maximum of size_t(-1) means no upper limit.
  auto need = [&](size_t nMin, size_t nMax) {
    if (w.size() >= nMin && w.size() <= nMax) return true;
    error = "'" + verb + "' takes " + std::to_string(nMin - 1) +
            (nMax == nMin ? "" : nMax == size_t(-1) ? " or more" : " to " + std::to_string(nMax - 1)) + " words";
    return false;
  };
  if (verb == "server") {
    if (!need(2, 2)) return false;
    d.server = w[1];
    hasServer = true;
    return true;
  }
  if (verb == "form") {
    // Five words pass the count but give a width without a height, so that case gets its own
    // message.
    if (!need(4, 6) || w.size() == 5) {
      if (w.size() == 5) error = "'form' takes both a width and a height";
      return false;
    }
    d.owner = w[1];
    d.name = w[2];
    d.caption = w[3];
    if (w.size() == 6 && (!ToInt(w[4], d.width) || !ToInt(w[5], d.height) || d.width <= 0 || d.height <= 0)) {
      error = "the form's size must be two positive numbers";
      return false;
    }
    // A form holds what the designer's property pages take: a larger form
    // would be stored other than it was described.
    if (d.width > kCorvelMaxCoord || d.height > kCorvelMaxCoord) {
      error = "the form's size is at most " + std::to_string(kCorvelMaxCoord) + " by " +
              std::to_string(kCorvelMaxCoord);
      return false;
    }
    hasForm = true;
    return true;
  }
  if (verb == "initial") {
    if (!need(2, size_t(-1))) return false;
    // The translated text is thrown away: the lookup serves to report an unknown action with its
    // line number. The keyword is stored as written, and Build translates it.
    CString local;
    if (!FormModelHost().LookupLocal(CString(w[1].c_str()), local)) {
      error = "unknown action '" + w[1] + "'";
      return false;
    }
    d.initialAction = w[1];
    d.initialParams.assign(w.begin() + 2, w.end());
    return true;
  }
  if (verb == "name" || verb == "select") {
    if (!need(2, verb == "name" ? 2 : size_t(-1))) return false;
    if (d.controls.empty()) {
      error = "'" + verb + "' needs a control before it";
      return false;
    }
    Control& c = d.controls.back();
    if (verb == "name") {
      // Names are compared without regard to case among the controls read so far. Names derived
      // from columns do not exist yet; Build makes those later and steers clear of the ones given
      // here.
      for (const Control& other : d.controls)
        if (&other != &c && Upper(other.name) == Upper(w[1])) {
          error = "a control is already named '" + w[1] + "'";
          return false;
        }
      c.name = w[1];
      return true;
    }
    if (c.kind != Kind::List && c.kind != Kind::Grid && c.kind != Kind::Combo) {
      error = "'select' follows a list, a grid or a combo";
      return false;
    }
    c.select = w[1];
    // The refresh number goes into the control's record unchanged: 0 for no further reading, 1
    // after each search, 2 after each row, 3 after a change of the named controls. Here -1 marks
    // an unknown word.
    c.refresh = w.size() < 3 ? 0 : w[2] == "search" ? 1 : w[2] == "row" ? 2 : w[2] == "after" ? 3 : -1;
    // 'after' must be followed by at least one name, and the other forms by nothing, so both
    // 'after' alone and 'row X' are refused.
    if (c.refresh < 0 || (c.refresh == 3) != (w.size() > 3)) {
      error = "'select' runs again after each 'search', each 'row', or 'after' the controls it names change";
      return false;
    }
    // The names are not looked up, so they may belong to controls described further down.
    if (c.refresh == 3) c.triggers.assign(w.begin() + 3, w.end());
    return true;
  }
  if (verb == "default") {
    if (!need(2, 3)) return false;
    // Label stands in when there is no control yet. Neither form of 'default' accepts a label, so
    // the calls of back() below are reached only when a control exists.
    const Kind kind = d.controls.empty() ? Kind::Label : d.controls.back().kind;
    if (w.size() == 3) {
      // A list kind's row, stored as the designer's general page stores it.
      int nRow = 0;
      if (w[1] != "row" || !ToInt(w[2], nRow) || nRow < 1) {
        error = "'default' takes a text, or 'row' and a row number from 1";
        return false;
      }
      if (kind != Kind::Combo && kind != Kind::List && kind != Kind::Grid) {
        error = "'default row' follows a combo, a list or a grid";
        return false;
      }
      // The tab in front sets a row number apart from a text: 'default row 3' is stored as a tab
      // and 3, 'default "3"' as 3 alone.
      d.controls.back().defaultValue = "\t" + w[2];
      return true;
    }
    if (kind != Kind::Edit && kind != Kind::MLEdit && kind != Kind::Combo && kind != Kind::List &&
        kind != Kind::Grid) {
      error = "'default' follows an edit, a combo, a list or a grid";
      return false;
    }
    d.controls.back().defaultValue = w[1];
    return true;
  }
  if (verb == "editable") {
    if (!need(1, 1)) return false;
    if (d.controls.empty() || d.controls.back().kind != Kind::List) {
      error = "'editable' follows a list";
      return false;
    }
    d.controls.back().editable = true;
    return true;
  }
  if (verb == "remarks") {
    if (!need(2, 2)) return false;
    d.remarks = w[1];
    return true;
  }
  if (verb == "shared") {
    if (!need(2, 2)) return false;
    if (w[1] != "yes" && w[1] != "no") {
      error = "'shared' takes yes or no";
      return false;
    }
    d.shared = w[1] == "yes";
    return true;
  }
  if (verb == "table") {
    if (!need(3, size_t(-1))) return false;
    Table t;
    std::string name = Upper(w[1]);
    size_t dot = name.find('.');
    // Exactly one dot is accepted, and not as the first character, because owner and name are
    // stored separately and joined again for lookups and for the SELECT that describes the table.
    if (dot == 0 || dot == std::string::npos || name.find('.', dot + 1) != std::string::npos) {
      error = "'" + w[1] + "' is not OWNER.NAME";
      return false;
    }
    t.owner = name.substr(0, dot);
    t.name = name.substr(dot + 1);
    size_t first = 2;
    // This word cannot be mistaken for a column, since a column needs a colon.
    if (w[2] == "primary") {
      // The form reads its tables back with one primary table at most.
      for (const Table& other : d.tables)
        if (other.primary) {
          error = "'" + w[1] + "' is a second primary table after '" + other.owner + "." + other.name + "'";
          return false;
        }
      t.primary = true;
      ++first;
    }
    for (size_t i = first; i < w.size(); ++i) {
      Column c;
      if (!ParseColumn(w[i], c, error)) return false;
      t.columns.push_back(c);
    }
    if (t.columns.empty()) {
      error = "table '" + w[1] + "' has no columns";
      return false;
    }
    // The table is added after all its columns have been read, so no control can refer to a table
    // that is only half described.
    d.tables.push_back(t);
    return true;
  }
  static const std::map<std::string, Kind> kKinds = {
      {"label", Kind::Label},   {"edit", Kind::Edit}, {"mledit", Kind::MLEdit}, {"combo", Kind::Combo},
      {"check", Kind::Check},   {"button", Kind::Button}, {"list", Kind::List},  {"grid", Kind::Grid},
      {"image", Kind::Image}};
  auto kind = kKinds.find(verb);
  if (kind == kKinds.end()) {
    error = "unknown statement '" + verb + "'";
    return false;
  }
  Control c;
  c.kind = kind->second;
  // Beyond the four numbers this guarantees a sixth word, so the cases below may read w[5] without
  // a check of their own. The combo, list and grid cases rely on it.
  if (w.size() < 6) {
    error = "'" + verb + "' needs X Y WIDTH HEIGHT and more";
    return false;
  }
  // Within what a form holds, its far corner too.
  const auto within = [](int v) { return v >= kCorvelMinCoord && v <= kCorvelMaxCoord; };
  // The corner sums are computed after all four numbers have been read. With at most nine digits
  // each, they cannot overflow an int.
  if (!ToInt(w[1], c.x) || !ToInt(w[2], c.y) || !ToInt(w[3], c.width) || !ToInt(w[4], c.height) || c.width <= 0 ||
      c.height <= 0 || !within(c.x) || !within(c.y) || !within(c.x + c.width) || !within(c.y + c.height)) {
    error = "bad position or size";
    return false;
  }
  // Resolves word i and appends it to the control's columns; on failure FindColumn has already set
  // the error.
  auto column = [&](size_t i) {
    ColumnRef ref;
    if (!FindColumn(d, w[i], ref, error)) return false;
    c.columns.push_back(ref);
    return true;
  };
  switch (c.kind) {
    case Kind::Label:
      if (!need(6, 6)) return false;
      c.text = w[5];
      break;
    case Kind::Edit:
    case Kind::MLEdit:
      if (!need(6, 6) || !column(5)) return false;
      break;
    case Kind::Image:
      if (!need(6, 7) || !column(5)) return false;
      if (w.size() == 7) {
        if (w[6] != "text") {
          error = "'image' takes 'text' after its column";
          return false;
        }
        // The word serves as a flag: Build checks only whether an image has a value.
        c.values.push_back(w[6]);
      }
      break;
    case Kind::Combo:
      if (!column(5)) return false;
      c.values.assign(w.begin() + 6, w.end());
      break;
    case Kind::Check:
      // Seven words give the column and the caption, nine add the checked and unchecked values.
      // Eight would leave one of the two values out.
      if (!need(7, 9) || w.size() == 8 || !column(5)) {
        if (w.size() == 8) error = "'check' takes both a checked and an unchecked value";
        return false;
      }
      c.text = w[6];
      c.values.assign(w.begin() + 7, w.end());
      break;
    case Kind::Button:
      if (!need(7, size_t(-1))) return false;
      c.text = w[5];
      for (size_t i = 6; i < w.size(); ++i) {
        CString local;
        if (!FormModelHost().LookupLocal(CString(w[i].c_str()), local)) {
          error = "unknown action '" + w[i] + "'";
          return false;
        }
        c.actions.push_back(w[i]);
      }
      break;
    case Kind::List:
    case Kind::Grid:
      for (size_t i = 5; i < w.size(); ++i) {
        const size_t eq = w[i].find('=');
        // A dot means TABLE.COLUMN only when there is no equals sign, so the dot in QTY=No. of
        // items belongs to the heading.
        if (eq == std::string::npos && w[i].find('.') != std::string::npos) {
          if (!column(i)) return false;
          const ColumnRef& ref = c.columns.back();
          c.names.push_back(d.tables[size_t(ref.table)].columns[size_t(ref.column)].name);
          c.headings.push_back(c.names.back());
          continue;
        }
        // A column of the control's SELECT adds a name and a heading but no table reference. So
        // names and headings always have the same length, while c.columns can be shorter or empty.
        // For example, qty=Amount gives the name QTY and the heading Amount; plain qty gives QTY
        // for both.
        c.names.push_back(Upper(w[i].substr(0, eq)));
        c.headings.push_back(eq == std::string::npos ? c.names.back() : w[i].substr(eq + 1));
        if (c.names.back().empty() || c.headings.back().empty()) {
          error = "'" + w[i] + "' is not NAME=HEADING";
          return false;
        }
      }
      break;
  }
  // The control is added only once the whole statement has been accepted.
  d.controls.push_back(c);
  return true;
}

// The result columns of a statement as the server describes them; null
// when the server cannot be reached or the statement is refused.
std::unique_ptr<IAColumns> DescribeStatement(const std::string& sql, const std::string& server) {
  IAConnection* pConnection = FormModelHost().GetServerConnection(server.c_str(), TRUE);
  if (!pConnection) return nullptr;
  LPDISPATCH lpStatements = pConnection->Statements(KoltMissingArg());
  if (!lpStatements) return nullptr;
  IAStatements statements(lpStatements, TRUE);
  // The returned object is also read as an IAError, since a failed call can hand back an error in
  // place of the collection. FALSE leaves the reference with the statements wrapper, which was
  // given TRUE, so that it is released once. The statement below follows the same pattern.
  if (IAError(lpStatements, FALSE).GetIsError()) return nullptr;
  LPDISPATCH lpStatement = statements.Add();
  if (!lpStatement) return nullptr;
  IAStatement statement(lpStatement, TRUE);
  if (IAError(lpStatement, FALSE).GetIsError()) return nullptr;
  statement.SetSqlText(sql.c_str());
  // The statement is prepared and not run, which is enough to learn its columns. No result object
  // counts as success, as do the codes 0 and 1; anything else gives up.
  if (LPDISPATCH lpResult = statement.Prepare()) {
    IAError result(lpResult, TRUE);
    if (result.GetIsError() || (result.GetCode() != 0 && result.GetCode() != 1)) return nullptr;
  }
  LPDISPATCH lpColumns = statement.GetColumns();
  if (!lpColumns) return nullptr;
  return std::make_unique<IAColumns>(lpColumns, TRUE);
}

// The table's columns as its server describes them, as the designer takes
// them when a table joins a form (the form's check against the live table
// compares exactly these), with the place each column of the description
// has among them (the table's order, which the description need not
// keep); null when the server cannot be reached or lacks a column the
// description names.
IAColumns* DescribeLiveTable(const Table& t, const std::string& server, std::vector<int>& places) {
  auto live = DescribeStatement("SELECT * FROM " + t.owner + "." + t.name, server);
  if (!live) return nullptr;
  places.clear();
  for (const Column& c : t.columns) {
    // Finds the column's position in the live table. If the table has A, B, C and the description
    // names C, A, places becomes 2, 0. The comparison is exact, which works for names the server
    // keeps in upper case, as ParseColumn stores them that way.
    int found = -1;
    for (SHORT i = 0; i < live->GetCount() && found < 0; ++i) {
      std::unique_ptr<IAColumn> column(live->GetItemChecked(i));
      if (column->GetName() == c.name.c_str()) found = i;
    }
    // One unknown column drops the whole live description, and MakeTable then builds the table
    // from the text alone. It also clears places, which may be partly filled here.
    if (found < 0) return nullptr;
    places.push_back(found);
  }
  // Ownership passes to the caller, which hands the columns to the table.
  return live.release();
}

// Whole numbers (keys, counts, codes) show their digits ungrouped; other
// numbers group them by thousands.
bool IsWholeNumberType(int nSqlType) {
  // Clearing the lowest bit treats nullable and other columns alike: 497 becomes 496.
  const int nBase = nSqlType & ~1;
  return nBase == 500 || nBase == 496 || nBase == 492;
}
// Code 504 is not among the types ParseColumn produces; it can come only from the server's
// description of a statement.
bool IsNumberType(int nSqlType) {
  const int nBase = nSqlType & ~1;
  return IsWholeNumberType(nSqlType) || nBase == 480 || nBase == 484 || nBase == 504;
}

// A list's or grid's number columns as the designer's format page leaves
// them for numbers: right-aligned, with the column's decimals, grouped by
// thousands unless whole. The types come from the server's description of
// the control's SELECT (a reference to a control reads as NULL there);
// without it the columns keep the record's defaults.
void FormatNumberColumns(const Control& c, CListExtCtrlAttributes& record, const std::string& server) {
  if (c.select.empty()) return;
  std::string sql = c.select;
  // A condition such as ID = [EDIT1] becomes ID = NULL, so that the server can prepare the
  // statement without the control's value. Each round removes one opening bracket and adds none,
  // so the loop ends. An unclosed bracket leaves the columns at their defaults.
  for (size_t open; (open = sql.find('[')) != std::string::npos;) {
    const size_t close = sql.find(']', open);
    if (close == std::string::npos) return;
    sql.replace(open, close - open + 1, "NULL");
  }
  auto described = DescribeStatement(sql, server);
  if (!described) return;
  CString strThousands;
  strThousands.LoadString(33055);  // the format page's name for grouping
  // The record's arrays run parallel, one entry per column, so Build must have added the columns
  // before this call. A column is matched to the result by name, ignoring case; the first match
  // decides, and a column without one keeps its defaults.
  for (INT_PTR i = 0; i < record.m_columnNames.GetSize(); ++i) {
    for (SHORT k = 0; k < described->GetCount(); ++k) {
      std::unique_ptr<IAColumn> column(described->GetItemChecked(k));
      if (column->GetName().CompareNoCase(record.m_columnNames[i]) != 0) continue;
      const int nType = column->GetSqlType();
      if (!IsNumberType(nType)) break;
      const bool bGrouped = !IsWholeNumberType(nType);
      // Only types 484 and 504 show their scale here; other number types get no decimals.
      const int nDecimals = (nType & ~1) == 484 || (nType & ~1) == 504 ? column->GetScale() : 0;
      record.m_columnAlignments[i] = 1;  // right
      record.m_columnDecimals[i] = WORD(nDecimals);
      record.m_columnThousands[i] = BYTE(bGrouped ? 1 : 0);
      record.m_columnNegativeFormats[i] = 1;  // -1.1
      CString strFormat;
      // The format text repeats the settings stored just above and has to agree with them. A
      // DECIMAL with scale 2 gives -1.1;2; followed by the grouping name and a semicolon.
      strFormat.Format("-1.1;%d;", nDecimals);
      if (bGrouped && !strThousands.IsEmpty()) strFormat += strThousands + ";";
      record.m_columnFormats[i] = strFormat;
      break;
    }
  }
}

// places: where each column of the description stands among the table's.
CTable* MakeTable(const Table& t, const std::string* server, std::vector<int>& places) {
  auto* table = new CTable;
  table->SetOwner(t.owner.c_str());
  table->SetName(t.name.c_str());
  table->SetPrimary(t.primary);
  // A null server means that the server is not to be asked. When a live description is found it
  // replaces the types in the text completely; otherwise the table is built from the text below.
  if (IAColumns* live = server ? DescribeLiveTable(t, *server, places) : nullptr) {
    table->SetColumns(live);
    return table;
  }
  places.clear();
  // Without a live table the described order is the table's order, so every column stands at its
  // own index.
  for (size_t i = 0; i < t.columns.size(); ++i) places.push_back(int(i));
  auto* columns = new IAColumns(CFormColumns::Create(), TRUE);
  // The count has to be set first, as it creates the items that the loop then fetches and fills.
  columns->SetCount(SHORT(t.columns.size()));
  for (size_t i = 0; i < t.columns.size(); ++i) {
    const Column& c = t.columns[i];
    std::unique_ptr<IAColumn> column(columns->GetItemChecked(LONG(i)));
    column->SetName(c.name.c_str());
    column->SetSqlType(c.sqlType);
    column->SetLength(c.length);
    // Halving matches both 484 and 485. For a decimal the length read from the text is its
    // precision, so DECIMAL(9,2) gives precision 9 and scale 2.
    if (c.sqlType / 2 == 484 / 2) {
      column->SetPrecision(SHORT(c.length));
      column->SetScale(c.scale);
    } else {
      // The binary precision of the other numbers, as the engines describe
      // them and the designer stores them.
      static const std::map<SHORT, SHORT> kPrecisions = {{500, 5}, {496, 10}, {492, 19}, {480, 53}};
      auto it = kPrecisions.find(SHORT(c.sqlType & ~1));
      // Character, date, time and large object types are not in the map and get no precision.
      if (it != kPrecisions.end()) column->SetPrecision(it->second);
    }
    column->SetOwner(t.owner.c_str());
    column->SetTableName(t.name.c_str());
  }
  // The table takes the columns on both paths; nothing here deletes them.
  table->SetColumns(columns);
  return table;
}

// The digits a bound number shows, as the designer sets them when it binds
// a column: the scale of a decimal, the user's digits of a floating-point
// number, none of the other numbers.
LONG DecimalsOf(const Column& c) {
  switch (c.sqlType & ~1) {
    case 484:
      return c.scale;
    case 480: {
      // The buffer starts zeroed, so a failed locale call leaves an empty text and atoi gives 0.
      char digits[8] = {};
      GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDIGITS, digits, sizeof digits);
      return std::atoi(digits);
    }
    default:
      return 0;
  }
}

// A list's values from its SELECT statement, read again after each search
// or row when asked.
void SetSelectSource(const Control& c, CTextBoxAttributes& record, IFormModelHost& host) {
  if (c.select.empty()) return;
  // The record holds action and source names in the user's language, hence the translation from
  // the English keyword.
  record.m_strValueSource = host.KeywordToLocal("Select Statement");
  // Clearing first leaves the statement as the only source text, whatever a new record starts
  // with.
  record.m_valueSourceTexts.RemoveAll();
  record.m_valueSourceTexts.Add(c.select.c_str());
  record.m_nRefreshFrequency = c.refresh;
  record.m_refreshControls.RemoveAll();
  for (const std::string& name : c.triggers) record.m_refreshControls.Add(name.c_str());
}

// Makes the designer object for a kind; the caller holds it until the document takes it. Build
// uses the result without a null check, so a new kind needs a case here as well as an entry in
// ParseLine's map and, where it has settings of its own, a case in Build.
CCorvelOb* MakeObject(Kind kind) {
  switch (kind) {
    case Kind::Label: return new vyr::CVwTextOb;
    case Kind::Edit: return new vyr::CVwEdit;
    case Kind::MLEdit: return new vyr::CVwMLEdit;
    case Kind::Image: return new vyr::CVwLOBImageOb;
    case Kind::Combo: return new vyr::CVwCombo;
    case Kind::Check: return new vyr::CVwCheck;
    case Kind::Button: return new vyr::CVwBtn;
    case Kind::List: return new vyr::CVwListExtCtrlOb;
    case Kind::Grid: return new vyr::CVwGridCtrlOb;
  }
  return nullptr;
}

}  // namespace

void Initialise() {
  // The initialiser of a local static runs once, however often and from whichever thread the
  // function is called. The value itself is of no interest.
  static const bool bDone = [] {
    FormModelRegisterClasses();
    PlxInitModule(TRUE);
    WqnInitModule();
    // The designer's object classes are not registered over others here:
    // the tool makes its objects itself, and a test process that also runs
    // the user program must keep that program's classes for what it opens.
    return true;
  }();
  (void)bDone;
}

bool Parse(const std::string& text, Description& out, std::string& error) {
  out = Description();
  bool hasServer = false, hasForm = false;
  std::istringstream in(text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words;
    std::string problem;
    bool good = Tokenize(line, words, problem);
    if (good && (words.empty() || words[0][0] == '#')) continue;
    if (!good || !ParseLine(words, out, hasServer, hasForm, problem)) {
      error = "line " + std::to_string(n) + ": " + problem;
      return false;
    }
  }
  // Checked at the end because the statements may come in any order; a missing server is reported
  // before a missing form.
  if (!hasServer || !hasForm) {
    error = hasServer ? "no 'form' statement" : "no 'server' statement";
    return false;
  }
  return true;
}

// Fills the document from a description that Parse has accepted; the table and column indexes are
// used unchecked. Tables come before controls, because binding a control needs the places that
// MakeTable works out. The document receives the frame, view, tables and objects created here.
void Build(const Description& d, CVyrDoc& doc) {
  IFormModelHost& host = FormModelHost();
  auto* frame = new vyr::CVyrFrameOb;
  frame->m_strCaption = d.caption.c_str();
  doc.SetFrameOb(frame);
  // Titled by its caption, as a form window's document is.
  doc.SetTitle(d.caption.c_str());
  auto* view = new vyr::CVyrViewOb;
  view->m_nWidth = d.width;
  view->m_nHeight = d.height;
  doc.SetViewOb(view);

  CPanelAttributes& panel = doc.GetPanelRecord();
  panel.SetServer(d.server.c_str());
  // A server the host does not know is no error: the panel then has the name alone.
  if (IAServer* pServer = host.FindServer(d.server.c_str())) panel.SetServerObject(pServer);
  panel.SetOwner(d.owner.c_str());
  panel.SetName(d.name.c_str());
  panel.SetRemarks(d.remarks.c_str());
  panel.SetShared(d.shared);
  // One list per table, translating a column's index in the description to its index in the table.
  std::vector<std::vector<int>> places(d.tables.size());
  for (size_t k = 0; k < d.tables.size(); ++k)
    panel.AddTable(MakeTable(d.tables[k], d.describeFromServer ? &d.server : nullptr, places[k]));
  // The table marked primary is the panel's primary table, as it is for a
  // form read back.
  for (int i = 0; i < panel.GetTableCount(); ++i)
    if (panel.GetTableAt(i)->IsPrimary()) panel.SetPrimaryTable(panel.GetTableAt(i));
  if (!d.initialAction.empty()) panel.GetInitialAction().m_strAction = host.KeywordToLocal(d.initialAction.c_str());
  for (const std::string& param : d.initialParams) panel.GetInitialAction().m_params.Add(param.c_str());

  // A control bound to a column is named after it, so that the program's
  // messages about its value name the column the user knows; a name taken
  // already (by a 'name' statement or a second control of the column) gets
  // the control id. Lists and grids show several columns: kind and id.
  std::set<std::string> taken;
  // Names given by 'name' are collected before any control is made, so a derived name gives way
  // even to one that appears later in the description.
  for (const Control& c : d.controls)
    if (!c.name.empty()) taken.insert(Upper(c.name));
  LONG nId = 1;
  for (const Control& c : d.controls) {
    CCorvelOb* ob = MakeObject(c.kind);
    const bool bBound = !c.columns.empty() && c.kind != Kind::List && c.kind != Kind::Grid;
    if (!c.name.empty()) {
      ob->SetCode(c.name.c_str(), -1);
    } else if (bBound) {
      std::string name = d.tables[size_t(c.columns[0].table)].columns[size_t(c.columns[0].column)].name;
      // Two edits on CITY with the ids 1 and 2 are named CITY and CITY2.
      if (taken.count(Upper(name))) name += std::to_string(nId);
      taken.insert(Upper(name));
      ob->SetCode(name.c_str(), -1);
    } else {
      ob->SetCode(ob->GetBaseCode(), int(nId));
    }
    // The rectangle takes the far corner, not the size: X 10 and width 80 give a right edge of 90.
    ob->SetRect(CRect(c.x, c.y, c.x + c.width, c.y + c.height));
    if (!c.text.empty()) ob->SetText(c.text.c_str());
    // An object without a form control gets no control id, yet still uses up a number, so ids
    // follow the order of the description with possible gaps.
    if (CFormCtrl* pCtrl = GetObjectCtrl(ob)) {
      pCtrl->SetControlID(nId);
      CCtrlAttributes* pRecord = pCtrl->GetAttributes();
      if (pRecord && !c.columns.empty()) {
        // The column's place among the table's columns, as the form binds it.
        const ColumnRef& ref = c.columns[0];
        // The description's index must go through places. If a column written first is the table's
        // fourth, it binds to 3 and not 0. A list or grid that names table columns is bound to the
        // first of them.
        pRecord->SetColumnBinding({ref.table, places[size_t(ref.table)][size_t(ref.column)]});
        // Only records derived from the text box kind have decimals and grouping; the cast gives
        // null for the others and they are skipped.
        if (auto* pText = dynamic_cast<CTextBoxAttributes*>(pRecord)) {
          const Column& column = d.tables[size_t(c.columns[0].table)].columns[size_t(c.columns[0].column)];
          pText->m_nDecimals = DecimalsOf(column);
          pText->m_bThousandsSeparator = !IsWholeNumberType(column.sqlType);
        }
      }
      if (auto* pText = dynamic_cast<CTextBoxAttributes*>(pRecord); pText && !c.defaultValue.empty())
        pText->m_strDefaultValue = c.defaultValue.c_str();
    }
    switch (c.kind) {
      case Kind::Combo: {
        // The cast is used unchecked here and in the cases below: it depends on MakeObject giving
        // each kind an object with the matching control.
        CComboBoxAttributes& record = dynamic_cast<CComboBoxCtrl*>(GetObjectCtrl(ob))->GetRecord();
        for (const std::string& v : c.values) record.GetListValues().Add(v.c_str());
        SetSelectSource(c, record, host);
        break;
      }
      case Kind::Image:
        if (!c.values.empty()) {
          CLOBImageAttributes& record = dynamic_cast<CLOBImageCtrl*>(GetObjectCtrl(ob))->GetRecord();
          record.m_nDisplay = 2;
          record.m_bAllowExternalViewing = TRUE;
        }
        break;
      case Kind::Check:
        // Without the two values the record's own defaults stay in force.
        if (c.values.size() == 2) {
          CString checked(c.values[0].c_str()), unchecked(c.values[1].c_str());
          dynamic_cast<CCheckBoxCtrl*>(GetObjectCtrl(ob))
              ->GetRecord()
              .SetCheckBoxValues(host.GetCaption(kUnchecked), "", "", checked, unchecked, checked, unchecked);
        }
        break;
      case Kind::Button: {
        CActionBtnAttributes& action = dynamic_cast<CActionBtnCtrl*>(GetObjectCtrl(ob))->GetRecord();
        // A single action is stored directly. Several need the multiple action's caption as the
        // main action, with one sub-action each in the order written.
        if (c.actions.size() == 1) {
          action.m_strAction = host.KeywordToLocal(c.actions[0].c_str());
        } else {
          action.m_strAction = host.GetCaption(kMultipleAction);
          for (const std::string& a : c.actions) {
            auto* sub = new CActionBtnAttributes;
            sub->m_strAction = host.KeywordToLocal(a.c_str());
            action.AddSubAction(sub);
          }
        }
        break;
      }
      case Kind::List:
      case Kind::Grid: {
        CListExtCtrlAttributes& record = c.kind == Kind::List
                                             ? dynamic_cast<CListExtCtrl*>(GetObjectCtrl(ob))->GetRecord()
                                             : dynamic_cast<CGridCtrl*>(GetObjectCtrl(ob))->GetRecord();
        // The columns must exist before FormatNumberColumns below, which walks the record's column
        // names.
        for (size_t i = 0; i < c.names.size(); ++i) record.AddColumn(c.names[i].c_str(), c.headings[i].c_str());
        SetSelectSource(c, record, host);
        if (d.describeFromServer) FormatNumberColumns(c, record, d.server);
        if (c.editable)
          if (auto* pList = dynamic_cast<vyr::CVwListExtCtrlOb*>(ob)) pList->m_settings.bAllowEditTable = TRUE;
        // A grid writes each changed row when the user leaves it.
        if (c.kind == Kind::Grid) dynamic_cast<CGridCtrl*>(GetObjectCtrl(ob))->GetRecord().m_wCommitScope = 2;
        break;
      }
      default:
        break;
    }
    doc.AddOb(ob);
    ++nId;
  }
  // nId is now one past the last id used, so a control added later cannot get an id already taken.
  doc.SetNextControlId(nId);
  doc.SetModifiedFlag(TRUE);
}

bool WriteFiles(CVyrDoc& doc, const std::string& base) {
  // A .vyr save writes the .qoj beside it as well.
  return doc.OnSaveDocument((base + ".vyr").c_str()) != FALSE;
}

bool WriteToCatalog(CVyrDoc& doc) { return doc.SaveToServer() != FALSE; }

}  // namespace formbuild
