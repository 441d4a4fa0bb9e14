// A large object's text edited in the form's viewer and in another program:
// an outside edit shows in the form and survives the next Update (one saved
// in the second it was fetched too), text typed on a value changed outside
// since is not written over it, Revert Values takes the viewer back to the
// value stored, random texts edited in the viewer come back on a second
// connection with only their edit, a value opened from an edit is written
// over the value read only, and a static section writes a row whose large
// object was never opened. Beside them, a field of bytes: its zoom, and
// the bytes its digits are stored as.
#include <QString>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "EngineFormFixture.h"
#include "formmodel/LOBImageCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDoc.h"
#include "res/orlund/resource.h"
#include "velmora/CorvelCtrl.h"
#include "foundations/VyrColumn.h"
#include "runtime/VwLOBImage.h"
#include "ui/Dialog.h"
#include "ui/ModalResponder.h"
#include "tests/grid/LobValues.h"
#include "userapp/OrlundView.h"
#include "userapp/ViewCommandIds.h"
#include "win32/MessageBoxResponder.h"
#include "win32/Shell.h"

namespace enginetest {
namespace {

using Table = std::vector<std::vector<std::string>>;

const char* const kEditDone = "當您完成值的編輯時";
const char* const kNoChanges = "沒有指定任何變更";

class LobEditFormTest : public FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("DOCS") + " (ID INTEGER NOT NULL PRIMARY KEY, BODY CLOB(1M))");
    Exec("INSERT INTO " + T("DOCS") + " VALUES (1, 'alpha')");
  }
  void TearDown() override {
    SetShellOpener(nullptr);
    FormFixture::TearDown();
  }
  // The form with the value in a viewer, or in an edit (bodyControl
  // "edit") that opens it in another program; bStatic binds the form to a
  // package whose update section sets the value.
  COrlundView* Open(const char* bodyControl = "image 120 10 200 120", BOOL bStatic = FALSE) {
    if (bStatic)
      BindPackage("DOCSPKG",
                  {{3, "UPDATE " + T("DOCS") +
                        " SET ID=:H:IND,BODY=:H:IND WHERE (ID=:H:IND OR (:H:IND=1 AND ID IS NULL)) AND "
                        "(BODY=:H:IND OR (:H:IND=1 AND BODY IS NULL))"}});
    COrlundView* view = OpenForm(
        "table OWNER.DOCS primary ID:INTEGER BODY:CLOB?\n"
        "edit 10 10 100 20 DOCS.ID\n"
        "name IdBox\n" +
            std::string(bodyControl) +
            " DOCS.BODY\n"
            "name Body\n",
        [this, bStatic](CVyrDoc& doc) {
          doc.GetPanelRecord().GetTableAt(0)->SetColumns(nullptr);
          doc.GetPanelRecord().SetCommitScope(1);
          if (bStatic) {
            doc.GetPanelRecord().m_bStaticPackage = 1;
            doc.GetPanelRecord().m_strPackageCollection = m_owner.c_str();
            doc.GetPanelRecord().m_strPackageName = "DOCSPKG";
          }
          for (INT_PTR i = 0; i < doc.GetObCount(); ++i)
            if (auto* pLob = dynamic_cast<CLOBImageCtrl*>(GetObjectCtrl(doc.GetOb(i)))) {
              pLob->GetRecord().m_nDisplay = 2;
              pLob->GetRecord().m_bAllowExternalViewing = TRUE;
            }
        });
    if (view) view->Search(-1, FALSE);
    return view;
  }
  static orlund::CVwLOBImageOb* Lob(COrlundView& view) { return dynamic_cast<orlund::CVwLOBImageOb*>(Ob(view, "Body")); }
  static CWnd* Editor(COrlundView& view) {
    ILOBImageWnd* pWnd = Lob(view) ? Lob(view)->GetLOBWnd() : nullptr;
    return pWnd && pWnd->GetDisplayMode() == ILOBImageWnd::displayText ? pWnd->GetEditorWnd() : nullptr;
  }
  static std::string Shown(COrlundView& view) {
    CString text;
    if (CWnd* pEditor = Editor(view)) pEditor->GetWindowText(text);
    return text.GetString();
  }
  static bool Modified(COrlundView& view) { return Editor(view) && Editor(view)->SendMessage(EM_GETMODIFY); }
  // Types text at the end of the viewer's text, as the keyboard would.
  static void TypeAtEnd(COrlundView& view, const char* text) {
    CWnd* pEditor = Editor(view);
    ASSERT_NE(pEditor, nullptr);
    CString shown;
    pEditor->GetWindowText(shown);
    const int n = int(QString::fromUtf8(shown.GetString()).replace(QLatin1String("\r\n"), QLatin1String("\n")).size());
    pEditor->SendMessage(EM_SETSEL, WPARAM(n), LPARAM(n));
    pEditor->SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
  }
  static std::string FileText(const CString& path) {
    std::ostringstream text;
    text << std::ifstream(path.GetString(), std::ios::binary).rdbuf();
    return text.str();
  }
  static void WriteText(const CString& path, const std::string& text) {
    std::ofstream(path.GetString(), std::ios::binary | std::ios::trunc) << text;
  }
  CVyrColumn* Column(COrlundView& view) {
    return view.GetColumnByCtrlId(int(COrlundView::GetObjectCtrl(Ob(view, "Body"))->GetControlID()));
  }
  // The double click on the viewer that opens the value in another
  // program, which writes text into it; the question after it answered so.
  void EditOutside(COrlundView& view, const std::string& text, int nAnswer) {
    SetShellOpener([text](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT) -> INT_PTR {
      WriteText(file, text);
      return 42;
    });
    ExpectMessageBox(nAnswer, kEditDone);
    Lob(view)->RerouteWndMsg(WM_USER + 131, 0, 0);
    AfxPumpMessages();
  }
  std::string Stored() {
    const Table rows = Rows("SELECT CAST(BODY AS VARCHAR(400)) FROM " + T("DOCS") + " WHERE ID = 1");
    return rows.empty() ? std::string("<none>") : rows[0][0];
  }
};

TEST_P(LobEditFormTest, AnEditInAnotherProgramShowsAndSurvivesTheNextUpdate) {
  COrlundView* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(Shown(*view), "alpha");
  EditOutside(*view, "edited outside", IDOK);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Stored(), "edited outside");
  EXPECT_EQ(Shown(*view), "edited outside") << "the form shows what was stored";
  TypeAtEnd(*view, "!");
  view->UpdateRow();
  EXPECT_EQ(Stored(), "edited outside!");

  // Text typed in the viewer goes to the other program with the value.
  TypeAtEnd(*view, "?");
  SetShellOpener([](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT) -> INT_PTR {
    EXPECT_EQ(FileText(file), "edited outside!?");
    return 42;
  });
  ExpectMessageBox(IDOK, kEditDone);
  Lob(*view)->RerouteWndMsg(WM_USER + 131, 0, 0);
  EXPECT_EQ(Stored(), "edited outside!?");

  // An edit outside not stored at the question is the row's change, shown.
  EditOutside(*view, "not yet", IDCANCEL);
  EXPECT_EQ(Stored(), "edited outside!?");
  EXPECT_EQ(Shown(*view), "not yet");
  EXPECT_TRUE(Modified(*view));
  // The other program saves once more after that: typing on what the form
  // showed is refused, not written over the file.
  WriteText(Column(*view)->GetEditText(), "later outside");
  TypeAtEnd(*view, "#");
  ExpectMessageBox(IDOK, "已由其他程式變更");
  view->UpdateRow();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Stored(), "edited outside!?");
  EXPECT_EQ(FileText(Column(*view)->GetEditText()), "later outside");
  // Revert Values shows the value as the last Update wrote it.
  view->RevertValues();
  EXPECT_EQ(Shown(*view), "edited outside!?");
  EXPECT_FALSE(Modified(*view));
  ExpectMessageBox(IDOK, kNoChanges);
  view->UpdateRow();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Stored(), "edited outside!?");
}

TEST_P(LobEditFormTest, RevertValuesTakesBackTheTextTypedInTheViewer) {
  COrlundView* view = Open();
  ASSERT_NE(view, nullptr);
  TypeAtEnd(*view, " and more");
  ASSERT_EQ(Shown(*view), "alpha and more");
  view->RevertValues();
  EXPECT_EQ(Shown(*view), "alpha");
  EXPECT_FALSE(Modified(*view));
  ExpectMessageBox(IDOK, kNoChanges);
  view->UpdateRow();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Stored(), "alpha");
}

// Another user changed the value after the form read it: text typed on
// the value read is refused, not written over the other user's value.
TEST_P(LobEditFormTest, AValueAnotherUserChangedIsNotWrittenOver) {
  COrlundView* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(Shown(*view), "alpha");
  view->Commit();  // the form's unit of work ends; it still shows the row
  Exec("UPDATE " + T("DOCS") + " SET BODY = 'beta' WHERE ID = 1");
  TypeAtEnd(*view, "!");
  ExpectMessageBox(IDOK, "在讀取之後已被變更");
  view->UpdateRow();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Stored(), "beta");
}

// A value stored as NULL: a file chosen for it is taken back by Revert
// Values (the file stays), and the next Update has nothing to write; once
// written, the file is the value Revert keeps.
TEST_P(LobEditFormTest, RevertValuesTakesANullValueBackToNull) {
  Exec("UPDATE " + T("DOCS") + " SET BODY = NULL WHERE ID = 1");
  COrlundView* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(Shown(*view), "");
  const CString chosen((m_formDir + "/note.txt").c_str());
  WriteText(chosen, "a new note");
  auto choose = [&] {
    CModalResponder::ExpectCommonDialog("file-open", [&](CCommonDialogRequest& r) {
      r.chosen.push_back(chosen);
      return TRUE;
    });
    ASSERT_TRUE(Column(*view)->LaunchLob(view->GetColumnHost()));
    EXPECT_TRUE(Column(*view)->IsNewFile());
  };
  const Table nullBody{{"NULL"}};
  const std::string body = "SELECT BODY FROM " + T("DOCS") + " WHERE ID = 1";
  choose();
  view->RevertValues();
  EXPECT_EQ(Shown(*view), "");
  EXPECT_FALSE(Column(*view)->IsNewFile());
  ExpectMessageBox(IDOK, kNoChanges);
  view->UpdateRow();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Rows(body), nullBody);
  EXPECT_EQ(FileText(chosen), "a new note");

  choose();
  view->UpdateRow();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Stored(), "a new note");
  view->RevertValues();
  ExpectMessageBox(IDOK, kNoChanges);
  view->UpdateRow();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Stored(), "a new note");
}

// Random texts through the form's viewer, read back on the second user's
// connection: untouched they stay, one character typed anywhere comes back
// as that insertion, a Revert leaves the value as stored.
TEST_P(LobEditFormTest, RandomTextsComeBackWithOnlyTheirEdit) {
  COrlundView* view = Open();
  ASSERT_NE(view, nullptr);
  std::mt19937 rng(lobvalues::Seed());
  const int nCases = lobvalues::Count(6);
  for (int n = 0; n < nCases; ++n) {
    // Text that the column holds on both engines (no NUL), ending in a
    // letter, as the read back trims the right.
    std::string value = lobvalues::Make(lobvalues::Kind::Utf8Text, rng, 40) + "e";
    SCOPED_TRACE("seed " + std::to_string(lobvalues::Seed()) + " case " + std::to_string(n) + " " +
                 lobvalues::Printable(value));
    view->Commit();  // the form's cursor holds the row no longer
    std::string literal = "'";
    for (char c : value) literal += c == '\'' ? std::string("''") : std::string(1, c);
    Exec("UPDATE " + T("DOCS") + " SET BODY = " + literal + "' WHERE ID = 1");
    view->Search(-1, FALSE);
    ASSERT_EQ(Stored(), value);
    // Untouched: Update has nothing to write.
    ExpectMessageBox(IDOK, kNoChanges);
    view->UpdateRow();
    EXPECT_EQ(Stored(), value);
    // Typed and reverted: nothing either.
    TypeAtEnd(*view, "z");
    view->RevertValues();
    ExpectMessageBox(IDOK, kNoChanges);
    view->UpdateRow();
    EXPECT_EQ(Stored(), value);
    // One character typed somewhere.
    CWnd* pEditor = Editor(*view);
    ASSERT_NE(pEditor, nullptr);
    CString shown;
    pEditor->GetWindowText(shown);
    const QString text = QString::fromUtf8(shown.GetString()).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    int at = int(rng() % unsigned(text.size() + 1));
    if (at > 0 && at < text.size() && text[at].isLowSurrogate()) --at;
    pEditor->SendMessage(EM_SETSEL, WPARAM(at), LPARAM(at));
    pEditor->SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("字"));
    view->UpdateRow();
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_TRUE(lobvalues::IsInsertion(value, Stored(), "字")) << "at " << at << ": " << lobvalues::Printable(Stored());
    ResetMessageBoxes();
  }
}

// A value of an edit opened in another program, by the launch action or by
// the Edit menu's command, of a form of generated statements or of a static
// package: an Update writes the file over the value it was read as only.
// One that another user stored meanwhile stays, the Update refused with the
// reason; with none, the edit is stored, and so is an edit of the value
// opened again after it.
TEST_P(LobEditFormTest, AValueOpenedFromAnEditIsWrittenOverTheValueReadOnly) {
  for (const BOOL bStatic : {FALSE, TRUE}) {
    SCOPED_TRACE(bStatic ? "static package" : "generated statements");
    Exec("UPDATE " + T("DOCS") + " SET BODY = 'alpha' WHERE ID = 1");
    COrlundView* view = Open("edit 120 10 200 20", bStatic);
    ASSERT_NE(view, nullptr);
    std::string opened;
    SetShellOpener([&opened](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT) -> INT_PTR {
      opened = file;
      return 42;
    });
    // The user saves in the other program after another user, if any,
    // stored a value of the row.
    auto editMeanwhile = [&](const char* other, const std::string& edited) {
      view->Commit();
      if (other) Exec("UPDATE " + T("DOCS") + " SET BODY = '" + std::string(other) + "' WHERE ID = 1");
      WriteText(opened.c_str(), edited);
      std::filesystem::last_write_time(opened, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    };
    struct Case {
      const char* name;
      bool menu;
      const char* other;
    };
    int n = 0;
    for (const Case& c : {Case{"launch action", false, nullptr}, Case{"launch action, another user's", false, "by launch"},
                          Case{"edit menu", true, nullptr}, Case{"edit menu, another user's", true, "by menu"}}) {
      SCOPED_TRACE(c.name);
      const std::string edited = "edited " + std::to_string(++n);
      const std::string before = Stored();
      view->Search(-1, FALSE);
      Column(*view)->SetLobExtension("txt");
      opened.clear();
      if (c.menu) {
        std::vector<std::string> asked;
        SetMessageBoxPresenter([&](HWND, const MessageBoxCall& call) {
          asked.push_back(call.text);
          if (asked.size() == 1) editMeanwhile(c.other, edited);
          return IDOK;
        });
        view->DoMouseDown(Ob(*view, "Body"), 1, 0, CPoint());
        view->SendMessage(WM_COMMAND, viewids::kCmdEditLob, 0);
        SetMessageBoxPresenter(nullptr);
        ASSERT_FALSE(opened.empty());
        ASSERT_EQ(asked.size(), c.other ? 2u : 1u) << asked.back();
        EXPECT_NE(asked[0].find(kEditDone), std::string::npos) << asked[0];
        if (c.other) {
          EXPECT_NE(asked[1].find("在讀取之後已被變更"), std::string::npos) << asked[1];
        }
      } else {
        view->LaunchControl("Body");
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(FileText(opened.c_str()), before);
        editMeanwhile(c.other, edited);
        if (c.other) ExpectMessageBox(IDOK, "在讀取之後已被變更");
        view->UpdateRow();
        EXPECT_EQ(PendingMessageBoxes(), 0u);
      }
      EXPECT_EQ(Stored(), c.other ? c.other : edited);
      // The refused edit is the user's to take back.
      if (c.other) view->RevertValues();
      ResetMessageBoxes();
    }
    view->Commit();
  }
}

// A value opened from an edit and saved by the other program at once, in
// the second of its fetch (or the clock's same tick), whose file time then
// tells nothing: the form still holds it unwritten, and Update writes it.
TEST_P(LobEditFormTest, AnEditSavedAsSoonAsItWasFetchedIsWritten) {
  COrlundView* view = Open("edit 120 10 200 20");
  ASSERT_NE(view, nullptr);
  std::string opened;
  SetShellOpener([&opened](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT) -> INT_PTR {
    opened = file;
    return 42;
  });
  Column(*view)->SetLobExtension("txt");
  view->LaunchControl("Body");
  ASSERT_FALSE(opened.empty());
  const auto fetched = std::filesystem::last_write_time(opened);
  WriteText(opened.c_str(), "saved at once");
  std::filesystem::last_write_time(opened, fetched);
  EXPECT_TRUE(view->HasUnwrittenFieldChanges()) << "closing would not ask";
  view->UpdateRow();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Stored(), "saved at once");
  EXPECT_FALSE(view->HasUnwrittenFieldChanges()) << "the value written is still taken for a change";
}

// A form of a static package whose update section compares every column,
// the large object's too: a row written with its large object never opened
// keeps the value and writes the rest, or says why not.
TEST_P(LobEditFormTest, AStaticSectionWritesARowWhoseLargeObjectWasNotOpened) {
  Exec("CREATE TABLE " + T("NOTES") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), BODY CLOB(1M))");
  Exec("INSERT INTO " + T("NOTES") + " VALUES (1, 'one', 'alpha')");
  BindPackage("NOTESPKG",
              {{3, "UPDATE " + T("NOTES") +
                       " SET ID=:H:IND,NAME=:H:IND,BODY=:H:IND WHERE (ID=:H:IND OR (:H:IND=1 AND ID IS NULL)) AND "
                       "(NAME=:H:IND OR (:H:IND=1 AND NAME IS NULL)) AND "
                       "(BODY=:H:IND OR (:H:IND=1 AND BODY IS NULL))"}});
  COrlundView* view = OpenForm(
      "table OWNER.NOTES primary ID:INTEGER NAME:VARCHAR(20)? BODY:CLOB?\n"
      "edit 10 10 100 20 NOTES.ID\n"
      "name IdBox\n"
      "edit 10 40 100 20 NOTES.NAME\n"
      "name NameBox\n"
      "edit 120 40 200 20 NOTES.BODY\n"
      "name Body\n",
      [this](CVyrDoc& doc) {
        doc.GetPanelRecord().GetTableAt(0)->SetColumns(nullptr);
        doc.GetPanelRecord().SetCommitScope(1);
        doc.GetPanelRecord().m_bStaticPackage = 1;
        doc.GetPanelRecord().m_strPackageCollection = m_owner.c_str();
        doc.GetPanelRecord().m_strPackageName = "NOTESPKG";
      });
  ASSERT_NE(view, nullptr);
  view->Search(-1, FALSE);
  Type(*view, "NameBox", "two");
  std::vector<std::string> told;
  SetMessageBoxPresenter([&](HWND, const MessageBoxCall& call) {
    told.push_back(call.text);
    return IDOK;
  });
  view->UpdateRow();
  SetMessageBoxPresenter(nullptr);
  const Table stored = Rows("SELECT NAME, CAST(BODY AS VARCHAR(40)) FROM " + T("NOTES"));
  EXPECT_EQ(stored, (Table{{"two", "alpha"}})) << (told.empty() ? "nothing said" : "said: " + told.back());
}

// A value opened from an edit whose file is gone by the Update (the other
// program removed it), on a form of generated statements and of a static
// package: the Update says why it cannot write, and the row keeps its
// value; so does an Insert of the value as a new row's.
TEST_P(LobEditFormTest, AnOpenedValueWhoseFileIsGoneIsNotWrittenWithoutAWord) {
  for (const BOOL bStatic : {FALSE, TRUE}) {
    SCOPED_TRACE(bStatic ? "static package" : "generated statements");
    Exec("UPDATE " + T("DOCS") + " SET BODY = 'alpha' WHERE ID = 1");
    COrlundView* view = Open("edit 120 10 200 20", bStatic);
    ASSERT_NE(view, nullptr);
    std::string opened;
    SetShellOpener([&opened](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT) -> INT_PTR {
      opened = file;
      return 42;
    });
    Column(*view)->SetLobExtension("txt");
    view->LaunchControl("Body");
    ASSERT_FALSE(opened.empty());
    std::filesystem::remove(opened);
    std::vector<std::string> told;
    SetMessageBoxPresenter([&](HWND, const MessageBoxCall& call) {
      told.push_back(call.text);
      return IDOK;
    });
    view->UpdateRow();
    // The same value inserted as a new row's, under another key.
    Type(*view, "IdBox", "2");
    view->InsertRow();
    SetMessageBoxPresenter(nullptr);
    EXPECT_EQ(told.size(), 2u) << (told.empty() ? "nothing said" : told.back());
    EXPECT_EQ(Stored(), "alpha");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + T("DOCS")), (Table{{"1"}}));
    view->Commit();
  }
}

// Edit > Zoom on a field of bytes, shown as hexadecimal digits, edits the
// bytes they stand for; a text that is no whole bytes (letters, an odd
// digit) is zoomed as the text it is, and OK leaves it as it was.
class ZoomFormTest : public FormFixture {};

TEST_P(ZoomFormTest, AFieldOfBytesZoomsItsBytesAndOtherTextAsItIs) {
  Exec("CREATE TABLE " + T("BINS") + " (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(8) FOR BIT DATA)");
  Exec("INSERT INTO " + T("BINS") + " VALUES (1, X'414243')");
  COrlundView* view = OpenForm(
      "table OWNER.BINS primary ID:INTEGER V:VARCHAR(8)?\n"
      "edit 10 10 100 20 BINS.ID\n"
      "edit 10 40 200 20 BINS.V\n"
      "name Bytes\n",
      [](CVyrDoc& doc) { doc.GetPanelRecord().GetTableAt(0)->SetColumns(nullptr); });
  ASSERT_NE(view, nullptr);
  view->Search(-1, FALSE);
  ASSERT_STREQ(Shown(*view, "Bytes"), "414243");
  const struct {
    const char* shown;
    const char* zoomed;
    const char* typed;  // a character typed in the dialog, at the end
    const char* after;
  } cases[] = {
      {"414243", "ABC", "D", "41424344"},
      {"zz", "zz", "", "zz"},
      {"41424", "41424", "", "41424"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    Type(*view, "Bytes", c.shown);
    CWnd* pEdit = static_cast<CCorvelCtrl*>(Ob(*view, "Bytes"))->GetCtrlWnd();
    pEdit->SetFocus();
    view->DoMouseDown(Ob(*view, "Bytes"), 1, 0, CPoint());
    bool shown = false;
    CModalResponder::ExpectDialog(IDD_ZOOM, [&](CDialog& d) {
      shown = true;
      CWnd* pText = d.GetDlgItem(IDC_ZOOM_TEXT);
      CString text;
      pText->GetWindowText(text);
      EXPECT_STREQ(text, c.zoomed);
      if (*c.typed) {
        pText->SendMessage(EM_SETSEL, WPARAM(text.GetLength()), LPARAM(text.GetLength()));
        pText->SendMessage(WM_CHAR, WPARAM(c.typed[0]), 0);
      }
      d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    view->SendMessage(WM_COMMAND, viewids::kCmdZoom, 0);
    EXPECT_TRUE(shown);
    EXPECT_STREQ(Shown(*view, "Bytes"), c.after);
  }
}

// A field of bytes shows them as hexadecimal digits; digits typed over it,
// whole bytes, are the bytes Update and Insert store, not the digits' text,
// and the next write finds the row by them; a text that is no whole bytes
// (letters, an odd digit) stands for no bytes: Update and Insert refuse it,
// naming the field, and the stored value stays.
TEST_P(ZoomFormTest, AFieldOfBytesStoresTheBytesItsDigitsStandFor) {
  Exec("CREATE TABLE " + T("BINS") + " (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(8) FOR BIT DATA)");
  Exec("INSERT INTO " + T("BINS") + " VALUES (1, X'414243')");
  COrlundView* view = OpenForm(
      "table OWNER.BINS primary ID:INTEGER V:VARCHAR(8)?\n"
      "edit 10 10 100 20 BINS.ID\n"
      "edit 10 40 200 20 BINS.V\n"
      "name Bytes\n",
      [](CVyrDoc& doc) {
        doc.GetPanelRecord().GetTableAt(0)->SetColumns(nullptr);
        doc.GetPanelRecord().SetCommitScope(1);
      });
  ASSERT_NE(view, nullptr);
  view->Search(-1, FALSE);
  ASSERT_STREQ(Shown(*view, "Bytes"), "414243");
  const std::string length = "SELECT LENGTH(V) FROM " + T("BINS");
  using Case = std::pair<const char*, const char*>;  // typed, the length stored
  for (const auto& [typed, stored] : {Case{"41424344", "4"}, Case{"0a0B", "2"}}) {
    SCOPED_TRACE(typed);
    Type(*view, "Bytes", typed);
    view->UpdateRow();
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_EQ(Rows(length), (std::vector<std::vector<std::string>>{{stored}}));
  }
  // A new row's, then that row written again.
  Type(*view, "Edit1", "2");
  Type(*view, "Bytes", "5A5A5A");
  view->InsertRow();
  const std::string second = "SELECT LENGTH(V) FROM " + T("BINS") + " WHERE ID = 2";
  EXPECT_EQ(Rows(second), (std::vector<std::vector<std::string>>{{"3"}}));
  for (const char* bad : {"zz", "5A5A5A5"}) {
    SCOPED_TRACE(bad);
    Type(*view, "Bytes", bad);
    ExpectMessageBox(IDOK, "Bytes");
    view->UpdateRow();
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_EQ(Rows(second), (std::vector<std::vector<std::string>>{{"3"}}));
    EXPECT_STREQ(Shown(*view, "Bytes"), bad) << "what was typed stays";
  }
  Type(*view, "Edit1", "3");
  Type(*view, "Bytes", "414");
  ExpectMessageBox(IDOK, "Bytes");
  view->InsertRow();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + T("BINS") + " WHERE ID = 3"), (std::vector<std::vector<std::string>>{{"0"}}));
  // Read again, the stored bytes show as their digits.
  view->ClearControls(1);
  Type(*view, "Edit1", "2");
  view->Search(-1, FALSE);
  EXPECT_STREQ(Shown(*view, "Bytes"), "5A5A5A");
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, ZoomFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, LobEditFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace enginetest
