// Random edits of the grid against a model of what each column's rules
// make of them: typed, pasted or dropped; into a new row or an existing
// one; into a text, integer or decimal column; shown as text or in hex;
// upper case or not; with or without "restrict input"; after a sort or a
// filter; ended by Enter, Tab, a click, scrolling, focus loss or a
// command; kept until Update All writes it, or written row by row. After
// each edit the whole
// table is read on the second user's connection and compared with the
// model. A fixed seed and a modest number of steps by default;
// ORLUND_EDIT_SPACE_SEED and ORLUND_EDIT_SPACE_STEPS choose others. A
// failure prints the seed and the steps that led to it.
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>

#include <cstdlib>
#include <map>
#include <random>
#include <sstream>

#include "LCGridFixture.h"
#include "engine/GridDataSource.h"
#include "formmodel/ColumnLayout.h"
#include "formmodel/GridCtrlAttributes.h"

namespace lcgrid_edit_space_test {

using enginetest::Engine;

// The table's columns after ID, in display order 1..3.
enum Column { kText = 1, kInteger = 2, kDecimal = 3 };
enum Way { kTyped, kPasted, kDropped };
enum Ending { kEnter, kTab, kClick, kScroll, kFocusLoss, kCommand };
const char* const kWayNames[] = {"typed", "pasted", "dropped"};
const char* const kEndingNames[] = {"Enter", "Tab", "click", "scroll", "focus loss", "command"};

// One row as the model holds it: ID and the three values, "NULL" for NULL.
using Row = std::vector<std::string>;

struct Step {
  bool newRow = false;
  int id = 0;  // the row edited (or made)
  int column = kText;
  Way way = kTyped;
  Ending ending = kEnter;
  bool hex = false, upper = false, restrict = false;
  int sort = 0;     // 0 none, else the column + 1, negative descending
  int filter = -1;  // -1 as it was, 0 none, else show IDs above it
  std::string input;  // what the user puts in, UTF-8
  bool badHex = false;

  std::string Describe() const {
    std::ostringstream s;
    s << (newRow ? "new row " : "row ") << id << " column " << column << ' ' << kWayNames[way] << " \"";
    for (unsigned char c : input) {
      if (c == '\r') s << "\\r";
      else if (c == '\n') s << "\\n";
      else s << c;
    }
    s << "\" ended by " << kEndingNames[ending] << (hex ? ", hex" : "") << (upper ? ", upper case" : "")
      << (restrict ? ", restrict input" : "");
    if (sort) s << ", sorted on " << (sort > 0 ? sort : -sort) - 1 << (sort > 0 ? " up" : " down");
    if (filter > 0) s << ", filtered to IDs above " << filter;
    if (filter == 0) s << ", filter off";
    return s.str();
  }
};

std::string Hex(const std::string& bytes) {
  static const char* const digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

class LCGridEditSpaceTest : public lcgrid_fixture::LCGridFixture {
protected:
  using CRecordingGrid = lcgrid_fixture::CRecordingGrid;
  static constexpr int kRows = 6;

  CRecordingGrid* OpenEdits(int nSaveMode) {
    Exec("CREATE TABLE " + T("EDITS") + " (ID INTEGER NOT NULL PRIMARY KEY, TXT VARCHAR(10), NUM INTEGER, AMT DECIMAL(8,2))");
    for (int i = 1; i <= kRows; ++i) {
      const std::string n = std::to_string(i);
      Exec("INSERT INTO " + T("EDITS") + " VALUES (" + n + ",'text" + n + "'," + n + "0," + n + ".25)");
      m_model[i] = {n, "text" + n, n + "0", n + ".25"};
    }
    if (!OpenGridForm("table OWNER.EDITS primary ID:INTEGER TXT:VARCHAR(10)? NUM:INTEGER? AMT:DECIMAL(8,2)?",
                      "EDITS.ID EDITS.TXT EDITS.NUM EDITS.AMT"))
      return nullptr;
    auto source = MakeSource("SELECT ID, TXT, NUM, AMT FROM OWNER.EDITS ORDER BY ID", nSaveMode);
    if (!source->Open(TRUE)) return nullptr;
    m_pGrid = std::make_unique<CRecordingGrid>();
    if (!m_pGrid->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 520, 260), m_pView, 4711))
      return nullptr;
    m_pGrid->SetAttributes(m_pRecord);
    m_pGrid->SetDataSource(source.release());
    m_pGrid->GetQWidget()->window()->show();
    m_pGrid->SetFocus();
    Shot();
    return m_pGrid.get();
  }

  // ---- the generator ----
  std::string RandomText(std::mt19937& rng, size_t nMax, bool bAsciiOnly) {
    static const char* const pieces[] = {"a", "b", "q", "Z", "x", "7", " ", "\xC3\xA4", "\xC3\xA9", "\xC3\x96"};
    std::string s;
    const size_t n = std::uniform_int_distribution<size_t>(1, nMax)(rng);
    size_t chars = 0;
    while (chars < n) {
      const char* p = pieces[std::uniform_int_distribution<int>(0, bAsciiOnly ? 6 : 9)(rng)];
      // No blank at either end: the read-back trims, and a leading one
      // would be the only thing the two engines store differently.
      if (*p == ' ' && (chars == 0 || chars + 1 == n)) continue;
      s += p;
      ++chars;
    }
    return s;
  }

  Step Generate(std::mt19937& rng, int nNextId) {
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    Step st;
    st.newRow = pick(3) == 0;
    st.column = 1 + pick(3);
    st.way = Way(pick(3));
    st.ending = Ending(pick(6));
    st.hex = st.column != kDecimal && pick(3) == 0;
    st.upper = pick(2) == 0;
    st.restrict = pick(2) == 0;
    st.sort = pick(4) == 0 ? (1 + pick(4)) * (pick(2) ? 1 : -1) : 0;
    st.filter = pick(5) == 0 ? (pick(2) ? 0 : pick(3)) : -1;
    std::vector<int> ids;
    for (const auto& [id, row] : m_model)
      if (id > (st.filter >= 0 ? st.filter : m_nFilter)) ids.push_back(id);
    if (ids.size() < 2) st.newRow = true;
    st.id = st.newRow ? nNextId : ids[size_t(pick(int(ids.size())))];
    // The value: what the column can hold, with or without the limit.
    std::string value;
    if (st.column == kText) {
      // Past the limit only where "restrict input" cuts it (and not in
      // hex, where a cut could split a character).
      value = RandomText(rng, st.restrict && !st.hex ? 14 : 10, st.hex);
    } else if (st.column == kInteger) {
      value = std::to_string(pick(100000));
    } else {
      value = std::to_string(pick(100000)) + (pick(2) ? "." + std::to_string(pick(100)) : "");
    }
    // No value: an empty cell in a new row (its column's default); in an
    // old one the "EnterNullAs" text or a cell emptied, both NULL.
    if (pick(10) == 0 && (st.newRow || !st.hex)) value = st.newRow || pick(2) ? "" : "-";
    st.input = st.hex ? Hex(value) : value;
    if (st.hex && !st.input.empty() && pick(2)) {
      // Hex digits in lower case are hex as well.
      for (char& c : st.input) c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    if (st.hex && pick(6) == 0) {
      // Not hex pairs: an odd digit, or (pasted, dropped) a letter past F.
      // Made within the column's length, which "restrict input" would cut
      // the bad digits off at.
      st.badHex = true;
      if (st.input.size() < 2) st.input += st.way == kTyped ? "4" : "zz";
      else if (st.way == kTyped) st.input.pop_back();
      else st.input.replace(st.input.size() - 2, 2, "zz");
    }
    // Text with line ends pasted or dropped: the first line counts.
    if (st.way != kTyped && pick(5) == 0) st.input += "\r\nnext line";
    return st;
  }

  // What the column's rules make of the input: the value stored, or
  // "NULL".
  std::string Expected(const Step& st) const {
    QString t = QString::fromUtf8(st.input.c_str());
    const qsizetype nl = t.indexOf(QRegularExpression("[\r\n]"));
    if (nl >= 0) t.truncate(nl);
    if (st.column == kText && st.upper && !st.hex) t = t.toUpper();
    if (st.column == kText && st.restrict && !st.hex && t.size() > 10) t.truncate(10);
    std::string s = t.toStdString();
    if (st.hex) s = QByteArray::fromHex(QByteArray::fromStdString(s)).toStdString();
    if (s.empty() || (s == "-" && !st.hex)) return "NULL";
    return s;
  }

  // Numbers compare by value, as each engine writes its decimals.
  static bool Same(int nColumn, const std::string& got, const std::string& want) {
    if (nColumn == kText) return got == want.substr(0, want.find_last_not_of(' ') + 1);
    if (nColumn == 0 || got == "NULL" || want == "NULL") return got == want;
    return std::abs(std::strtod(got.c_str(), nullptr) - std::strtod(want.c_str(), nullptr)) < 1e-9;
  }

  // ---- the run ----
  long DisplayRowOf(int id) {
    for (long r = 0; r < m_pGrid->GetRowCount(); ++r)
      if (Cell(0, r) == std::to_string(id)) return r;
    return -1;
  }
  long OtherRow(long nRow) {
    for (long r = 0; r < m_pGrid->GetRowCount(); ++r)
      if (r != nRow) return r;
    return -1;
  }
  CWnd* Editor() { return m_pGrid->IsCellEditing() ? m_pGrid->GetCellEdit() : nullptr; }

  void PutInput(const Step& st) {
    CWnd* pEdit = Editor();
    ASSERT_NE(pEdit, nullptr) << "no editor";
    pEdit->SendMessage(EM_SETSEL, 0, -1);
    pEdit->SendMessage(WM_CLEAR);
    const QString text = QString::fromUtf8(st.input.c_str());
    if (st.way == kTyped) {
      for (char32_t ch : text.toUcs4()) {
        if (ch < 0x80 && ch != ' ') {
          QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : W();
          QTest::keyClick(target, char(ch));
        } else {
          pEdit->SendMessage(WM_CHAR, WPARAM(ch));
        }
        AfxPumpMessages();
      }
    } else if (st.way == kPasted) {
      QGuiApplication::clipboard()->setText(text);
      m_pGrid->ExecuteCommand(gridPaste);
      AfxPumpMessages();
    } else {
      QWidget* w = pEdit->GetQWidget();
      QMimeData data;
      data.setText(text);
      const QPoint at(w->width() - 3, w->height() / 2);
      QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &enter);
      QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &move);
      QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &dropped);
      AfxPumpMessages();
    }
  }

  // Ends the edit the way the step says, and the row with it.
  void End(const Step& st) {
    // A click on the row drawn below the one edited, or above it, where
    // that is on screen; else the command.
    const CRect rcRow = m_pGrid->GetCellRect(1, Current().second);
    CRect rcClient;
    m_pGrid->GetClientRect(&rcClient);
    const int h = m_pGrid->GetRowHeight();
    const long nRows = m_pGrid->GetRowCount() + (m_pGrid->IsInserting() ? 1 : 0);
    const bool bBelow = Current().second + 1 < nRows && rcRow.bottom + h <= rcClient.bottom - 20;
    const bool bAbove = Current().second > 0 && rcRow.top - h >= m_pGrid->GetHeaderHeight();
    auto leaveRow = [&] {
      if (bBelow || bAbove) Click(QPoint(rcRow.CenterPoint().x, rcRow.CenterPoint().y + (bBelow ? h : -h)));
      else m_pGrid->ExecuteCommand(gridUpdateRow);
    };
    switch (st.ending) {
      case kEnter:
        Key(Qt::Key_Return);
        break;
      case kTab:
        Key(Qt::Key_Tab);
        break;
      case kClick:
        leaveRow();
        break;
      case kScroll:
        m_pGrid->SendMessage(WM_VSCROLL, SB_LINEDOWN);
        break;
      case kFocusLoss:
        m_pView->SetFocus();
        break;
      case kCommand:
        m_pGrid->ExecuteCommand(gridUpdateRow);
        break;
    }
    AfxPumpMessages();
    // What the row still holds is written by the command. Text that is not
    // hex was refused already where the editor checks it (Enter, Tab, a
    // click); elsewhere the write refuses it.
    const bool bRefusedAlready = st.badHex && (st.ending == kEnter || st.ending == kTab || st.ending == kClick ||
                                               st.ending == kCommand);
    if (!bRefusedAlready && (m_pGrid->IsInserting() || m_pGrid->HasRowEditChanges()))
      m_pGrid->ExecuteCommand(gridUpdateRow);
    AfxPumpMessages();
  }

  // One step; what went wrong, or empty.
  std::string Run(const Step& st, int nSaveMode) {
    m_problems.clear();
    m_pGrid->SetFocus();
    if (st.filter >= 0) {
      m_pRecord->m_filterConditions.clear();
      if (st.filter > 0) {
        CFilterCondition c;
        c.m_strColumn = "ID";
        c.m_nCondition = 9;
        c.m_strValue1 = std::to_string(st.filter).c_str();
        m_pRecord->m_filterConditions.push_back(c);
      }
      m_pRecord->m_bShowOnlyMatchingRows = TRUE;
      m_pGrid->ApplyFilter();
      m_nFilter = st.filter;
    }
    if (st.sort) m_pGrid->SortColumn((st.sort > 0 ? st.sort : -st.sort) - 1, st.sort > 0 ? 1 : 2);
    // As the columns dialog sets them.
    std::vector<CColumnLayout> layouts;
    m_pGrid->GetColumnLayout(layouts);
    for (CColumnLayout& layout : layouts)
      if (layout.m_nSourceColumn == st.column) {
        layout.m_bHex = st.hex;
        layout.m_bUpperCase = st.upper;
      }
    m_pGrid->SetColumnLayout(layouts);
    m_pGrid->RestrictInput(st.restrict ? 1 : 0);
    AfxPumpMessages();
    if (st.newRow) {
      const long nAt = std::max(0L, OtherRow(-1));
      m_pGrid->MoveCurrentCell(0, nAt, TRUE, TRUE);
      m_pGrid->InsertRow(FALSE, FALSE);
      if (!m_pGrid->IsInserting()) return "no new row";
      Type(std::to_string(st.id).c_str());
      for (int c = 0; c < st.column; ++c) Key(Qt::Key_Tab);
    } else {
      const long nRow = DisplayRowOf(st.id);
      if (nRow < 0) return "row not shown";
      // The cell made current and scrolled into view, then F2.
      m_pGrid->MoveCurrentCell(st.column, nRow, TRUE, TRUE);
      Shot();
      Key(Qt::Key_F2);
      if (Current().second != nRow) return "the editor is on display row " + std::to_string(Current().second);
    }
    if (Current().first != st.column) return "the editor is on column " + std::to_string(Current().first);
    PutInput(st);
    if (st.badHex) ExpectMessageBox(IDOK, "十六進位值無效");
    End(st);
    if (st.badHex) {
      if (PendingMessageBoxes()) return "the text that is not hex was not refused";
      Key(Qt::Key_Escape);
      m_pGrid->ExecuteCommand(gridRestoreRow);
      AfxPumpMessages();
    } else {
      // Tab on a row's last cell opens the next row's first: nothing typed
      // there.
      if (m_pGrid->IsCellEditing() && !m_pGrid->IsInserting()) Key(Qt::Key_Escape);
      if (m_pGrid->IsInserting() || m_pGrid->HasRowEditChanges() || m_pGrid->IsCellEditing())
        return "the row was not written" + (m_problems.empty() ? std::string() : " (" + m_problems + ")");
      const Row before = st.newRow ? Row() : m_model[st.id];
      if (st.newRow) m_model[st.id] = {std::to_string(st.id), "NULL", "NULL", "NULL"};
      m_model[st.id][size_t(st.column)] = Expected(st);
      const bool bChanged = st.newRow || !Same(st.column, before[size_t(st.column)], m_model[st.id][size_t(st.column)]);
      if (nSaveMode == 0 && bChanged) {
        ExpectMessageBox(IDOK, "將");
        m_pGrid->ExecuteCommand(gridUpdateAll);
        AfxPumpMessages();
        if (PendingMessageBoxes()) return "Update All confirmed nothing";
      }
    }
    ResetMessageBoxes();
    if (!m_problems.empty()) return m_problems;
    const CString strWhy = m_pGrid->GetDataSource()->CheckConsistency();
    if (!strWhy.IsEmpty()) return std::string("inconsistent: ") + strWhy.GetString();
    // The whole table as the second user reads it.
    const auto rows = Rows("SELECT ID, TXT, NUM, AMT FROM " + T("EDITS") + " ORDER BY ID");
    std::ostringstream diff;
    if (rows.size() != m_model.size()) diff << rows.size() << " rows, the model has " << m_model.size() << "; ";
    auto want = m_model.begin();
    for (size_t i = 0; i < rows.size() && want != m_model.end(); ++i, ++want)
      for (size_t c = 0; c < 4 && c < rows[i].size(); ++c)
        if (!Same(int(c), rows[i][c], want->second[c]))
          diff << "ID " << want->first << " column " << c << ": \"" << rows[i][c] << "\", want \"" << want->second[c]
               << "\"; ";
    return diff.str();
  }

  // Runs the steps one by one, each checked against the model; the first
  // that goes wrong is reported with the steps that led to it.
  template <typename NextStep>
  void RunSteps(int nSaveMode, int nSteps, const std::string& strWhence, NextStep next) {
    ASSERT_NE(OpenEdits(nSaveMode), nullptr);
    SetUnexpectedMessageBoxHandler([this](const std::string& what) { m_problems += "unexpected box: " + what + "; "; });
    std::vector<std::string> done;
    for (int i = 0; i < nSteps; ++i) {
      const Step st = next();
      done.push_back(st.Describe());
      const std::string why = Run(st, nSaveMode);
      if (!why.empty()) {
        std::string steps;
        for (const std::string& d : done) steps += "\n  " + d;
        ADD_FAILURE() << strWhence << "save mode " << nSaveMode << ", step " << i + 1 << ": " << why
                      << "\nsteps:" << steps;
        break;
      }
    }
    SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
  }

  void Search(int nSaveMode) {
    const char* pszSeed = std::getenv("ORLUND_EDIT_SPACE_SEED");
    const char* pszSteps = std::getenv("ORLUND_EDIT_SPACE_STEPS");
    const unsigned nSeed = pszSeed ? unsigned(std::strtoul(pszSeed, nullptr, 10)) : 9201u + unsigned(nSaveMode);
    const int nSteps = pszSteps ? std::atoi(pszSteps) : 24;
    std::mt19937 rng(nSeed);
    int nNextId = 100;
    RunSteps(nSaveMode, nSteps, "seed " + std::to_string(nSeed) + " (ORLUND_EDIT_SPACE_SEED), ", [&] {
      const Step st = Generate(rng, nNextId);
      if (st.newRow) ++nNextId;
      return st;
    });
  }

  // Sequences the search found once, kept whatever the default seed finds.
  void Replay(int nSaveMode, const std::vector<Step>& steps) {
    size_t n = 0;
    RunSteps(nSaveMode, int(steps.size()), "", [&] { return steps[n++]; });
  }

  std::map<int, Row> m_model;
  int m_nFilter = 0;
  std::string m_problems;
};

TEST_P(LCGridEditSpaceTest, WrittenWithUpdateAll) { Search(0); }
TEST_P(LCGridEditSpaceTest, WrittenAtOnce) { Search(2); }

Step Edit(int id, int nColumn, Way way, const char* pszInput, Ending ending, bool bHex = false) {
  Step st;
  st.id = id;
  st.column = nColumn;
  st.way = way;
  st.input = pszInput;
  st.ending = ending;
  st.hex = bHex;
  return st;
}

// A cell emptied is NULL in every column, written at once as with Update
// All; a row held while its column turns to hex or back is written as it
// was shown, not read in the other form (Tab past a row's last cell holds
// the next row).
const std::vector<Step> kEmptiedAndHexTurned = {
    Edit(2, kText, kPasted, "", kScroll),
    Edit(3, kInteger, kTyped, "", kEnter),
    Edit(4, kDecimal, kDropped, "", kTab),
    Edit(1, kText, kTyped, "41", kEnter, true),
    Edit(2, kDecimal, kTyped, "5.5", kTab),
    Edit(5, kText, kTyped, "x", kClick),
};
TEST_P(LCGridEditSpaceTest, EmptiedCellsAndHexTurnedUnderAHeldRowWithUpdateAll) { Replay(0, kEmptiedAndHexTurned); }
TEST_P(LCGridEditSpaceTest, EmptiedCellsAndHexTurnedUnderAHeldRowAtOnce) { Replay(2, kEmptiedAndHexTurned); }

INSTANTIATE_TEST_SUITE_P(Engines, LCGridEditSpaceTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         enginetest::EngineName);

}  // namespace lcgrid_edit_space_test
