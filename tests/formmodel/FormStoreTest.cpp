// The server form catalog on each engine: rows of exactly 3500 bytes and of
// none, the catalog-id sections of a catalog on a separate server, and a
// replace that fails midway leaving the old form readable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "../ExclusiveFileHolder.h"

#include "FormModelTestSupport.h"
#include "formmodel/FormArchive.h"
#include "formmodel/FormStore.h"
#include "formmodel/SortCondition.h"
#include "formmodel/StoredFormRows.h"
#include "formmodel/TextBoxCtrl.h"
#include "formmodel/VyrDoc.h"
#include "formmodel/VyrDocTexts.h"
#include "kolt/dispatch/KoltWindowHooks.h"
#include "tests/foundations/KoltComponentSupport.h"
#include "trimvel/Trimvel.h"
#include "velmora/Velmora.h"
#include "win32/MessageBoxResponder.h"

namespace form_store_test {

using koltcomponent::Engine;
using koltcomponent::Take;

CByteArray Bytes(size_t nLength, BYTE seed) {
  CByteArray out;
  out.SetSize(INT_PTR(nLength));
  for (size_t i = 0; i < nLength; ++i) out[INT_PTR(i)] = BYTE(seed + i * 7);
  return out;
}

bool Equal(const CByteArray& a, const CByteArray& b) {
  if (a.GetSize() != b.GetSize()) return false;
  for (INT_PTR i = 0; i < a.GetSize(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

class FormStoreTest : public koltcomponent::ComponentTest {
protected:
  void SetUp() override {
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& problem) { ADD_FAILURE() << problem; });
    ComponentTest::SetUp();
  }
  void TearDown() override {
    if (m_conn.m_lpDispatch && m_conn.GetIsConnected()) {
      Run("DELETE FROM KOLT.FORMS WHERE OWNER = '" + m_owner + "'");
      Run("DELETE FROM KOLT.FORMXML WHERE OWNER = '" + m_owner + "'");
      Run(pg() ? "DROP TRIGGER IF EXISTS refuse_row ON kolt.forms" : "DROP TRIGGER IF EXISTS REFUSE_ROW");
      Take(m_conn.Commit());
    }
    EXPECT_EQ(PendingMessageBoxes(), 0u) << "expected message boxes were not shown";
    ComponentTest::TearDown();
    SetUnexpectedMessageBoxHandler(nullptr);
    ResetMessageBoxes();
  }

  // Whether the form is stored, the question answered.
  static bool Stored(CFormStore& store, const CString& strOwner, const char* pszName) {
    BOOL bExists = FALSE;
    EXPECT_TRUE(store.FormExists(strOwner, pszName, bExists)) << pszName;
    return bExists != FALSE;
  }

  std::vector<std::vector<std::string>> StoredRows(const char* table, int nCatalogId = 0) {
    return Rows(std::string("SELECT SEQ, LENGTH(DATA), KIND, RESTRICTED FROM KOLT.") + table +
                " WHERE OWNER = '" + m_owner + "' AND CATALOGID = " + std::to_string(nCatalogId) + " ORDER BY SEQ");
  }
};

TEST_P(FormStoreTest, RowsOfAtMost3500BytesReadBackEqual) {
  CFormStore store(m_server, m_conn, 0, FALSE);
  const CString owner(m_owner.c_str());
  struct Case {
    size_t length;
    std::vector<std::string> rowLengths;
  };
  const Case cases[] = {
      {0, {"0"}},
      {1, {"1"}},
      {3499, {"3499"}},
      {3500, {"3500", "0"}},
      {7000, {"3500", "3500", "0"}},
      {7001, {"3500", "3500", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    CByteArray archive = Bytes(c.length, BYTE(c.length));
    CByteArray xml = Bytes(c.length / 2, 3);
    ASSERT_TRUE(store.ReplaceForm(owner, "F1", "remarks", c.length % 2 == 0, archive, &xml));
    auto rows = StoredRows("FORMS");
    ASSERT_EQ(rows.size(), c.rowLengths.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i][0], std::to_string(i + 1));
      EXPECT_EQ(rows[i][1], c.rowLengths[i]);
      EXPECT_EQ(rows[i][2], "3");
      EXPECT_EQ(rows[i][3], c.length % 2 == 0 ? "N" : "Y");
    }
    EXPECT_EQ(StoredRows("FORMXML").size(), c.length / 2 / 3500 + 1);
    EXPECT_TRUE(Stored(store, owner, "F1"));
    CByteArray read;
    LONG nKind = 0;
    BOOL bFound = FALSE;
    ASSERT_TRUE(store.LoadForm(owner, "F1", read, nKind, bFound));
    EXPECT_EQ(nKind, 3);
    EXPECT_TRUE(Equal(read, archive));
  }
  // A version stored without XML takes the earlier version's XML rows with
  // the form's: they would describe another form.
  ASSERT_TRUE(store.ReplaceForm(owner, "F1", "remarks", TRUE, Bytes(10, 1), nullptr));
  EXPECT_EQ(StoredRows("FORMS").size(), 1u);
  EXPECT_TRUE(StoredRows("FORMXML").empty());
  // Names are matched exactly, never as patterns.
  EXPECT_FALSE(Stored(store, owner, "F_"));
  EXPECT_FALSE(Stored(store, owner, "F"));
  CByteArray read;
  LONG nKind = 0;
  BOOL bFound = TRUE;
  EXPECT_FALSE(store.LoadForm(owner, "MISSING", read, nKind, bFound));
  EXPECT_FALSE(bFound);
  // A question that fails is no "no such form": a save taking it for one
  // would write over the stored form unasked, or rename the form.
  Take(m_conn.Disconnect());
  ExpectMessageBox(IDOK, "");
  BOOL bExists = TRUE;
  EXPECT_FALSE(store.FormExists(owner, "F1", bExists));
  EXPECT_FALSE(bExists);
  const koltcomponent::Outcome again = Take(m_conn.Connect());
  EXPECT_FALSE(again.error) << again;
}

TEST_P(FormStoreTest, CatalogIdSectionsKeepTheirFormsApart) {
  std::string path = m_config->Dir() + "/servers.def";
  {
    std::ofstream out(path, std::ios::app);
    out << "\n[server FORMSRV]\ndriver = sqlite\nlocation = " << m_config->Dir() << "/local\n"
        << "catalog-server = " << (pg() ? "PG" : "LOCAL") << "\ncatalog-id = 7\n";
  }
  m_root.SetServerDefinitionFile(path.c_str());
  IAServer formServer(m_root.Servers(COleVariant("FORMSRV")));
  ASSERT_FALSE(IAError(formServer, FALSE).GetIsError());
  CString strCatalog;
  SHORT nId = 0;
  CFormStore::CatalogOf(formServer, strCatalog, nId);
  EXPECT_EQ(strCatalog, pg() ? "PG" : "LOCAL");
  EXPECT_EQ(nId, 7);
  formServer.ReleaseDispatch();

  const CString owner(m_owner.c_str());
  CFormStore plain(m_server, m_conn, 0, FALSE);
  CFormStore byId(m_server, m_conn, 7, TRUE);
  CByteArray a = Bytes(4000, 1), b = Bytes(10, 2);
  ASSERT_TRUE(plain.ReplaceForm(owner, "F1", "", TRUE, a, nullptr));
  ASSERT_TRUE(byId.ReplaceForm(owner, "F1", "", TRUE, b, &a));
  EXPECT_EQ(StoredRows("FORMS", 7).size(), 1u);
  EXPECT_EQ(StoredRows("FORMXML", 7).size(), 2u);
  CByteArray read;
  LONG nKind = 0;
  BOOL bFound = FALSE;
  ASSERT_TRUE(byId.LoadForm(owner, "F1", read, nKind, bFound));
  EXPECT_TRUE(Equal(read, b));
  ASSERT_TRUE(plain.LoadForm(owner, "F1", read, nKind, bFound));
  EXPECT_TRUE(Equal(read, a));
  EXPECT_TRUE(Stored(byId, owner, "F1"));
  ASSERT_TRUE(plain.ReplaceForm(owner, "F2", "", TRUE, a, nullptr));
  EXPECT_FALSE(Stored(byId, owner, "F2"));
}

TEST_P(FormStoreTest, AFailingInsertMidwayLeavesTheOldFormReadable) {
  CFormStore store(m_server, m_conn, 0, FALSE);
  const CString owner(m_owner.c_str());
  CByteArray old = Bytes(5000, 9);
  ASSERT_TRUE(store.ReplaceForm(owner, "F1", "old", TRUE, old, nullptr));
  // The engine refuses the second row of any form written from now on.
  if (pg()) {
    // The catalog is shared by the tests running beside this one: refuse
    // this test's rows only.
    Exec("CREATE OR REPLACE FUNCTION " + m_owner +
         ".refuse() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN IF NEW.seq = 2 AND upper(NEW.owner) = upper(''" +
         m_owner + "'') THEN RAISE EXCEPTION ''refused''; END IF; RETURN NEW; END'");
    Exec("CREATE TRIGGER refuse_" + m_owner + " BEFORE INSERT ON kolt.forms FOR EACH ROW EXECUTE FUNCTION " +
         m_owner + ".refuse()");
  } else {
    Exec("CREATE TEMP TRIGGER REFUSE_ROW BEFORE INSERT ON KOLT.FORMS WHEN NEW.SEQ = 2 BEGIN SELECT RAISE(ABORT, "
         "'refused'); END");
  }
  Commit();
  ExpectMessageBox(IDOK, "refused");
  EXPECT_FALSE(store.ReplaceForm(owner, "F1", "new", FALSE, Bytes(9000, 4), nullptr));
  CByteArray read;
  LONG nKind = 0;
  BOOL bFound = FALSE;
  ASSERT_TRUE(store.LoadForm(owner, "F1", read, nKind, bFound));
  EXPECT_TRUE(Equal(read, old));
  auto rows = StoredRows("FORMS");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][3], "N");
}

// An exception on the way out of a replace, after the old rows were
// deleted, rolls the replace back: the next commit on the shared
// connection keeps the stored form as it was.
TEST_P(FormStoreTest, AnExceptionMidwayLeavesNothingPendingForTheNextCommit) {
  CFormStore store(m_server, m_conn, 0, FALSE);
  const CString owner(m_owner.c_str());
  CByteArray old = Bytes(5000, 9), oldXml = Bytes(4000, 2);
  ASSERT_TRUE(store.ReplaceForm(owner, "F1", "old", TRUE, old, &oldXml));
  // The XML rows step the progress bar: the host raises at the first.
  struct CRaisingHost : CTestHost {
    void StepProgress() override { AfxThrowUserException(); }
  } host;
  FormModelSetHost(&host);
  BOOL bRaised = FALSE;
  try {
    CByteArray xml = Bytes(8000, 5);
    store.ReplaceForm(owner, "F1", "new", FALSE, Bytes(9000, 4), &xml);
  } catch (CException* e) {
    e->Delete();
    bRaised = TRUE;
  }
  FormModelSetHost(nullptr);
  ASSERT_TRUE(bRaised);
  Commit();
  CByteArray read;
  LONG nKind = 0;
  BOOL bFound = FALSE;
  ASSERT_TRUE(store.LoadForm(owner, "F1", read, nKind, bFound));
  EXPECT_TRUE(Equal(read, old));
  EXPECT_EQ(StoredRows("FORMS").size(), 2u);
  EXPECT_EQ(StoredRows("FORMXML").size(), 2u);
}

TEST_P(FormStoreTest, DamagedRowsAreRefusedNotJoined) {
  CFormStore store(m_server, m_conn, 0, FALSE);
  const CString owner(m_owner.c_str());
  ASSERT_TRUE(store.ReplaceForm(owner, "F1", "", TRUE, Bytes(3600, 1), nullptr));
  // A short row that is not the last one.
  Exec("UPDATE KOLT.FORMS SET SEQ = 3 WHERE OWNER = '" + m_owner + "' AND SEQ = 1");
  Exec("UPDATE KOLT.FORMS SET SEQ = 1 WHERE OWNER = '" + m_owner + "' AND SEQ = 2");
  Commit();
  ExpectMessageBox(IDOK, "損毀");
  CByteArray read;
  LONG nKind = 0;
  BOOL bFound = FALSE;
  EXPECT_FALSE(store.LoadForm(owner, "F1", read, nKind, bFound));
  EXPECT_TRUE(bFound);
  EXPECT_EQ(read.GetSize(), 0);
}

// Rows that join past the most one form may take are refused with a
// message that names the form and that bound, not as damaged rows.
TEST_P(FormStoreTest, RowsPastTheFormBoundAreRefusedNamingIt) {
  CFormStore store(m_server, m_conn, 0, FALSE);
  const CString owner(m_owner.c_str());
  ASSERT_TRUE(store.ReplaceForm(owner, "F1", "", TRUE, Bytes(CFormStore::kRowLength, 1), nullptr));
  // The rows doubled under later numbers until they pass the bound.
  const size_t nRows = CFormArchive::kMaxFormBytes / CFormStore::kRowLength + 1;
  const size_t nFirst = size_t(std::stoul(StoredRows("FORMS").at(0).at(0)));
  // The full row alone (a form of a row's length ends with an empty one).
  Exec("DELETE FROM KOLT.FORMS WHERE OWNER = '" + m_owner + "' AND SEQ > " + std::to_string(nFirst));
  for (size_t nHave = 1; nHave < nRows;) {
    const size_t nMore = std::min(nHave, nRows - nHave);
    Exec("INSERT INTO KOLT.FORMS (CATALOGID, OWNER, NAME, REMARKS, RESTRICTED, KIND, SEQ, DATA, CODEPAGE) "
         "SELECT CATALOGID, OWNER, NAME, REMARKS, RESTRICTED, KIND, SEQ + " + std::to_string(nHave) +
         ", DATA, CODEPAGE FROM KOLT.FORMS WHERE OWNER = '" + m_owner + "' AND NAME = 'F1' AND SEQ < " +
         std::to_string(nFirst + nMore));
    nHave += nMore;
  }
  Commit();
  ASSERT_EQ(StoredRows("FORMS").size(), nRows);
  ExpectMessageBox(IDOK, std::string(m_server.GetName().GetString()) + ": " + m_owner + ".F1 超過表單的上限 (" +
                             FormBytesLimitText().GetString() + ")");
  CByteArray read;
  LONG nKind = 0;
  BOOL bFound = FALSE;
  EXPECT_FALSE(store.LoadForm(owner, "F1", read, nKind, bFound));
  EXPECT_TRUE(bFound);
  EXPECT_EQ(read.GetSize(), 0);
}

// A row's value as the engines give it: a byte array of the length given.
COleVariant RowValue(size_t nLength, LONG nLower = 0, UINT nDims = 1) {
  SAFEARRAYBOUND bounds[2] = {{ULONG(nLength), nLower}, {2, 0}};
  COleVariant value;
  value.vt = VT_ARRAY | VT_UI1;
  value.parray = SafeArrayCreate(VT_UI1, nDims, bounds);
  return value;
}

// The rows of a stored form are joined while each is whole but the last,
// all of one kind and all byte arrays of at most a row's length, and never
// past the most one form may take, however many rows there are.
TEST(StoredFormRows, RowsAreJoinedOnlyWhileTheyKeepTheRules) {
  constexpr size_t kRow = CFormStore::kRowLength;
  const LONG kForm = CFormStore::kKindForm;
  const size_t nPastBound = CFormArchive::kMaxFormBytes / kRow + 1;
  struct Row {
    const char* what;
    std::vector<std::pair<COleVariant, LONG>> rows;
    size_t nRepeatLast;  // the last row added this many times more
    INT_PTR nJoined;     // rows joined before one was refused (or all)
  };
  const Row cases[] = {
      {"full rows and a short last one", {{RowValue(kRow), kForm}, {RowValue(kRow, 1), kForm}, {RowValue(9), kForm}}, 0, 3},
      {"rows of none", {{RowValue(0), kForm}}, 0, 1},
      {"a short row that is not the last", {{RowValue(9), kForm}, {RowValue(kRow), kForm}}, 0, 1},
      {"a row of another kind", {{RowValue(kRow), kForm}, {RowValue(kRow), kForm + 1}}, 0, 1},
      {"a row longer than a row", {{RowValue(kRow + 1), kForm}}, 0, 0},
      {"a text", {{COleVariant(CString("row")), kForm}}, 0, 0},
      {"an array of two dimensions", {{RowValue(kRow, 0, 2), kForm}}, 0, 0},
      {"more rows than a form may take", {{RowValue(kRow), kForm}}, nPastBound, INT_PTR(nPastBound - 1)},
  };
  for (const Row& c : cases) {
    CByteArray data;
    CStoredFormRows rows(data);
    INT_PTR nJoined = 0;
    size_t nExpected = 0;
    bool bRefused = false;
    for (size_t i = 0; i < c.rows.size() + c.nRepeatLast && !bRefused; ++i) {
      const auto& [value, nKind] = c.rows[std::min(i, c.rows.size() - 1)];
      const size_t nLength = value.vt == (VT_ARRAY | VT_UI1) ? value.parray->rgsabound[0].cElements : 0;
      if (rows.Add(value, nKind)) {
        ++nJoined;
        nExpected += nLength;
      } else {
        bRefused = true;
      }
    }
    EXPECT_EQ(nJoined, c.nJoined) << c.what;
    EXPECT_EQ(size_t(data.GetSize()), nExpected) << c.what;
    EXPECT_LE(size_t(data.GetSize()), CFormArchive::kMaxFormBytes) << c.what;
    // Refused rows stay refused.
    if (bRefused) {
      EXPECT_FALSE(rows.Add(RowValue(kRow), kForm)) << c.what;
    }
  }
}

// The document's side: servers and the connection come from the host, as
// the designer's application object gives them.
class CCatalogHost : public CTestHost {
public:
  IAEnterprise* root = nullptr;
  IAConnection* connection = nullptr;
  std::vector<std::string> connectionsAsked;

  IAServer* FindServer(const CString& strName) override {
    LPDISPATCH p = root->Servers(COleVariant(strName));
    if (!p || IAError(p, FALSE).GetIsError()) {
      if (p) p->Release();
      return nullptr;
    }
    return new IAServer(p, TRUE);
  }
  IAConnection* GetServerConnection(const CString& strServer, BOOL) override {
    connectionsAsked.push_back(strServer.str());
    return connection;
  }
};

class FormStoreDocTest : public FormStoreTest {
protected:
  void SetUp() override {
    FormStoreTest::SetUp();
    InitDesignerForms();
    m_host.root = &m_root;
    m_host.connection = &m_conn;
    FormModelSetHost(&m_host);
  }
  void TearDown() override {
    FormModelSetHost(nullptr);
    FormStoreTest::TearDown();
  }

  // A form on the test server under a lower-case owner, so the save has
  // something to normalise.
  void Fill(CVyrDoc& doc, const char* text) {
    auto* frame = new vyr::CVyrFrameOb;
    frame->m_strCaption = text;
    doc.SetFrameOb(frame);
    doc.SetViewOb(new vyr::CVyrViewOb);
    auto* edit = new vyr::CVwEdit;
    edit->SetCode("Edit", 1);
    edit->SetRect(CRect(10, 10, 90, 30));
    edit->SetText(text);
    GetObjectCtrl(edit)->SetControlID(1);
    doc.AddOb(edit);
    doc.SetNextControlId(2);
    CPanelAttributes& panel = doc.GetPanelRecord();
    panel.SetServerObject(m_host.FindServer(pg() ? "PG" : "LOCAL"));
    CString owner(m_owner.c_str());
    owner.MakeLower();
    panel.SetOwner(owner);
    panel.SetName("orders");
    panel.SetRemarks("remarks");
    panel.SetShared(TRUE);
  }
  CString Saved() const { return CString(("已儲存表單 " + m_owner + ".ORDERS。").c_str()); }

  CCatalogHost m_host;
};

TEST_P(FormStoreDocTest, SavedFormLoadsBackEqualUnderItsNormalisedNames) {
  CVyrDoc doc;
  Fill(doc, "first");
  ExpectMessageBox(IDOK, Saved().str());
  ASSERT_TRUE(doc.SaveToServer());
  EXPECT_TRUE(doc.IsServerForm());
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetServerTitle(), CString((m_owner + ".ORDERS").c_str()));
  EXPECT_EQ(StoredRows("FORMS").size(), 1u);
  EXPECT_EQ(StoredRows("FORMXML").size(), 1u);
  CByteArray saved;
  doc.StoreArchive(saved);

  CVyrDoc loaded;
  CString owner(m_owner.c_str());
  owner.MakeLower();
  ASSERT_TRUE(loaded.LoadFromServer(pg() ? "PG" : "LOCAL", owner, "orders", TRUE));
  CByteArray read;
  loaded.StoreArchive(read);
  EXPECT_TRUE(Equal(read, saved));
  EXPECT_TRUE(loaded.IsServerForm());
  ASSERT_NE(loaded.GetPanelRecord().GetServerObject(), nullptr);
  EXPECT_EQ(loaded.GetServerTitle(), CString(((pg() ? "PG: " : "LOCAL: ") + m_owner + ".ORDERS").c_str()));
  // Without normalising, the lower-case names find nothing.
  ExpectMessageBox(IDOK, "找不到相符的表單。");
  CVyrDoc missing;
  EXPECT_FALSE(missing.LoadFromServer(pg() ? "PG" : "LOCAL", owner, "orders", FALSE));
}

TEST_P(FormStoreDocTest, ReplaceAsksAndAFailedSaveKeepsTheStoredForm) {
  CVyrDoc doc;
  Fill(doc, "first");
  ExpectMessageBox(IDOK, Saved().str());
  ASSERT_TRUE(doc.SaveToServer());
  CByteArray first;
  doc.StoreArchive(first);

  // A sort on a table the form does not have: refused before the catalog
  // is asked anything.
  auto* pSort = new CSortCondition;
  pSort->m_nTable = 0;
  pSort->m_nColumn = 0;
  doc.GetPanelRecord().GetSortConditions().Add(pSort);
  ExpectMessageBox(IDOK, "排序條件 1：?.?");
  EXPECT_FALSE(doc.SaveToServer());
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  doc.GetPanelRecord().RemoveSortCondition(pSort);
  delete pSort;

  // Refusing the replace leaves the catalog as it was.
  doc.GetFrameOb()->m_strCaption = std::string(8000, 'x').c_str();
  doc.SetModifiedFlag(TRUE);
  ExpectMessageBox(IDNO, "已經存在");
  EXPECT_FALSE(doc.SaveToServer());
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(StoredRows("FORMS").size(), 1u);

  // A replace whose second row the engine refuses: the old form stays.
  if (pg()) {
    // The catalog is shared by the tests running beside this one: refuse
    // this test's rows only.
    Exec("CREATE OR REPLACE FUNCTION " + m_owner +
         ".refuse() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN IF NEW.seq = 2 AND upper(NEW.owner) = upper(''" +
         m_owner + "'') THEN RAISE EXCEPTION ''refused''; END IF; RETURN NEW; END'");
    Exec("CREATE TRIGGER refuse_" + m_owner + " BEFORE INSERT ON kolt.forms FOR EACH ROW EXECUTE FUNCTION " +
         m_owner + ".refuse()");
  } else {
    Exec("CREATE TEMP TRIGGER REFUSE_ROW BEFORE INSERT ON KOLT.FORMS WHEN NEW.SEQ = 2 BEGIN SELECT RAISE(ABORT, "
         "'refused'); END");
  }
  Commit();
  ExpectMessageBox(IDYES, "已經存在");
  ExpectMessageBox(IDOK, "refused");
  ExpectMessageBox(IDOK, "在伺服器上儲存文件時發生錯誤。");
  EXPECT_FALSE(doc.SaveToServer());
  EXPECT_TRUE(doc.IsModified());
  CVyrDoc loaded;
  ASSERT_TRUE(loaded.LoadFromServer(pg() ? "PG" : "LOCAL", CString(m_owner.c_str()), "ORDERS", TRUE));
  CByteArray read;
  loaded.StoreArchive(read);
  EXPECT_TRUE(Equal(read, first));
}

// A form without objects never replaces a stored one that has them
// unasked: No keeps the stored form, Yes replaces it; over a form stored
// without objects, or where none is stored, no question comes.
TEST_P(FormStoreDocTest, AnEmptyFormReplacesAStoredOneOnlyWhenTheUserSaysSo) {
  CVyrDoc stored;
  Fill(stored, "full");
  ExpectMessageBox(IDOK, Saved().str());
  ASSERT_TRUE(stored.SaveToServer());
  CByteArray full;
  stored.StoreArchive(full);

  CVyrDoc empty;
  Fill(empty, "empty");
  delete empty.GetOb(0);
  empty.GetObArray().RemoveAll();
  ASSERT_EQ(empty.GetObCount(), 0);
  const auto storedNow = [&] {
    CVyrDoc loaded;
    EXPECT_TRUE(loaded.LoadFromServer(pg() ? "PG" : "LOCAL", CString(m_owner.c_str()), "ORDERS", TRUE));
    CByteArray read;
    loaded.StoreArchive(read);
    return read;
  };
  ExpectMessageBox(IDYES, "已經存在");
  ExpectMessageBox(IDNO, "沒有任何物件");
  EXPECT_FALSE(empty.SaveToServer());
  EXPECT_TRUE(Equal(storedNow(), full)) << "No kept the stored form";

  ExpectMessageBox(IDYES, "已經存在");
  ExpectMessageBox(IDYES, "沒有任何物件");
  ExpectMessageBox(IDOK, Saved().str());
  EXPECT_TRUE(empty.SaveToServer());
  CByteArray emptied;
  empty.StoreArchive(emptied);
  EXPECT_TRUE(Equal(storedNow(), emptied));
  // Stored empty already: replacing it asks only whether to replace.
  ExpectMessageBox(IDYES, "已經存在");
  ExpectMessageBox(IDOK, Saved().str());
  EXPECT_TRUE(empty.SaveToServer());
}

// Save on server gives the form the names typed only once it is stored
// under them: a refused replace or a failed store leaves the form its own
// names, remarks and sharing, and where it lived.
TEST_P(FormStoreDocTest, RefusedOrFailedSaveOnServerKeepsTheFormsNames) {
  CVyrDoc stored;
  Fill(stored, "first");
  ExpectMessageBox(IDOK, Saved().str());
  ASSERT_TRUE(stored.SaveToServer());

  CVyrDoc doc;
  Fill(doc, "second");
  CPanelAttributes& panel = doc.GetPanelRecord();
  panel.SetName("mine");
  panel.SetRemarks("my remarks");
  panel.SetShared(FALSE);
  const CString owner = panel.GetOwner();
  const auto expectOwn = [&](const char* what) {
    EXPECT_EQ(panel.GetOwner(), owner) << what;
    EXPECT_EQ(panel.GetName(), "mine") << what;
    EXPECT_EQ(panel.GetRemarks(), "my remarks") << what;
    EXPECT_FALSE(panel.IsShared()) << what;
    EXPECT_FALSE(doc.IsServerForm()) << what;
    EXPECT_TRUE(doc.IsModified()) << what;
  };
  doc.SetModifiedFlag(TRUE);
  m_host.strEditName = "orders";  // the stored form's name
  m_host.nEditShare = TRUE;
  ExpectMessageBox(IDNO, "已經存在");
  doc.OnCmdMsg(CVyrDoc::kIdFileSaveOnServer, 0, nullptr, nullptr);
  expectOwn("replace refused");

  if (pg()) {
    Exec("CREATE OR REPLACE FUNCTION " + m_owner +
         ".refuse_name() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN IF NEW.name = ''REFUSED'' AND upper(NEW.owner) = "
         "upper(''" + m_owner + "'') THEN RAISE EXCEPTION ''refused''; END IF; RETURN NEW; END'");
    Exec("CREATE TRIGGER refuse_name_" + m_owner + " BEFORE INSERT ON kolt.forms FOR EACH ROW EXECUTE FUNCTION " +
         m_owner + ".refuse_name()");
  } else {
    Exec("CREATE TEMP TRIGGER REFUSE_NAME BEFORE INSERT ON KOLT.FORMS WHEN NEW.NAME = 'REFUSED' BEGIN SELECT "
         "RAISE(ABORT, 'refused'); END");
  }
  Commit();
  m_host.strEditName = "refused";
  ExpectMessageBox(IDOK, "refused");
  ExpectMessageBox(IDOK, "在伺服器上儲存文件時發生錯誤。");
  doc.OnCmdMsg(CVyrDoc::kIdFileSaveOnServer, 0, nullptr, nullptr);
  expectOwn("store failed");

  // Stored: the form carries the names it is stored under.
  m_host.strEditName = "orders2";
  ExpectMessageBox(IDOK, "已儲存表單");
  doc.OnCmdMsg(CVyrDoc::kIdFileSaveOnServer, 0, nullptr, nullptr);
  EXPECT_EQ(panel.GetName(), "orders2");
  EXPECT_EQ(panel.GetRemarks(), "typed");
  EXPECT_TRUE(panel.IsShared());
  EXPECT_TRUE(doc.IsServerForm());
  EXPECT_FALSE(doc.IsModified());
}

// Another program holds the catalog (on the server a table lock in the
// mode the component itself takes, for Save on server; on the embedded
// engine an exclusive transaction on its files, which keeps Open from
// server out too; the server's shared catalog is not held against readers,
// as that would stall every other test that reads it): the wait
// ends at the first Cancel, is told once, and leaves the stored form, the
// form's names and its unsaved state as they were; the same command goes
// through once the other program is done.
TEST_P(FormStoreDocTest, WaitsForAHeldCatalogEndAtTheCancel) {
  CVyrDoc stored;
  Fill(stored, "first");
  ExpectMessageBox(IDOK, Saved().str());
  ASSERT_TRUE(stored.SaveToServer());
  Commit();
  const auto before = StoredRows("FORMS");
  std::string owner = m_owner;
  for (char& c : owner) c = char(tolower(c));
  const std::string path = std::string("/some/folder\t") + (pg() ? "PG" : "LOCAL") + "\t" + owner + "\torders\t3";

  CVyrDoc doc;
  Fill(doc, "second");
  doc.SetModifiedFlag(TRUE);
  m_host.strEditName = "orders";
  CVyrDoc opened;
  const struct {
    const char* what;
    bool bReads;
    std::function<BOOL()> command;
    std::vector<const char*> asked;  // the questions answered Yes before the wait
  } cases[] = {
      {"Save on server", false,
       [&] {
         doc.OnCmdMsg(CVyrDoc::kIdFileSaveOnServer, 0, nullptr, nullptr);
         return BOOL(doc.IsServerForm());
       },
       {"已經存在"}},
      {"Open from server", true, [&] { return opened.OnOpenDocument(path.c_str()); }, {}},
  };
  for (const auto& c : cases) {
    if (c.bReads && pg()) continue;
    SCOPED_TRACE(c.what);
    IAConnection holder;
    std::optional<ExclusiveFileHolder> files;
    if (pg()) {
      ASSERT_TRUE(NewConnection(holder));
      Exec("LOCK TABLE KOLT.FORMS IN EXCLUSIVE MODE", &holder);
    } else {
      files.emplace(m_config->Dir() + "/local");
      ASSERT_TRUE(files->Held());
    }
    const KoltWindowHooks saved = KoltGetWindowHooks();
    int nWaits = 0;
    // The user cancels every wait told, as the indicator's Cancel holds
    // for the waits that follow it in one command.
    KoltGetWindowHooks().busyWait = [&](const KoltBusyState&) {
      ++nWaits;
      return false;
    };
    std::vector<std::string> told;
    SetMessageBoxPresenter([&](HWND, const MessageBoxCall& call) {
      told.push_back(call.text);
      for (const char* question : c.asked)
        if (call.text.find(question) != std::string::npos) return IDYES;
      return IDOK;
    });
    const BOOL bDone = c.command();
    SetMessageBoxPresenter(nullptr);
    KoltGetWindowHooks() = saved;
    EXPECT_FALSE(bDone);
    EXPECT_GE(nWaits, 1) << "the wait was told";
    int nCancelsTold = 0;
    for (const std::string& text : told) nCancelsTold += text.find("-952") != std::string::npos ? 1 : 0;
    EXPECT_EQ(nCancelsTold, 1) << "the cancel is told once";
    files.reset();
    if (holder.m_lpDispatch) {
      Take(holder.Rollback());
      Take(holder.Close());
    }
    EXPECT_EQ(StoredRows("FORMS"), before) << "nothing was written";
    if (!c.bReads) {
      EXPECT_EQ(doc.GetPanelRecord().GetName(), "orders");
      EXPECT_FALSE(doc.IsServerForm());
      EXPECT_TRUE(doc.IsModified());
    }
    for (const char* question : c.asked) ExpectMessageBox(IDYES, question);
    if (!c.bReads) ExpectMessageBox(IDOK, Saved().str());
    EXPECT_TRUE(c.command());
  }
  if (pg()) return;
  CByteArray read, written;
  opened.StoreArchive(read);
  doc.StoreArchive(written);
  EXPECT_TRUE(Equal(read, written)) << "the form opened is the one saved";
}

// A form of the catalog is titled by its owner and name, not by the number
// a new window took before it was read; its caption stays its own, and a
// file written from it carries that caption as its XML title.
TEST_P(FormStoreDocTest, CatalogFormsAreTitledByOwnerAndNameAndKeepTheirCaption) {
  CVyrDoc doc;
  Fill(doc, "Orders of the day");
  ExpectMessageBox(IDOK, Saved().str());
  ASSERT_TRUE(doc.SaveToServer());
  EXPECT_EQ(doc.GetTitle(), CString((m_owner + ".ORDERS").c_str()));
  EXPECT_EQ(doc.GetFrameOb()->m_strCaption, "Orders of the day");

  CVyrDoc loaded;
  loaded.SetTitle("表單1");  // what the window took when it was made
  ASSERT_TRUE(loaded.LoadFromServer(pg() ? "PG" : "LOCAL", CString(m_owner.c_str()), "ORDERS", FALSE));
  EXPECT_EQ(loaded.GetTitle(), CString((m_owner + ".ORDERS").c_str()));
  EXPECT_EQ(loaded.GetFrameOb()->m_strCaption, "Orders of the day");

  const std::filesystem::path dir = FreshTestFolder("formstore-title-");
  const std::filesystem::path qoj = dir / "Saved.qoj";
  ASSERT_TRUE(loaded.OnSaveDocument(qoj.c_str()));
  std::ifstream in(qoj);
  const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(xml.find("<TITLE>Orders of the day</TITLE>"), std::string::npos);
  EXPECT_EQ(xml.find("表單1"), std::string::npos);
  std::filesystem::remove_all(dir);
}

class CEnableUI : public CCmdUI {
public:
  int enabled = -1;
  void Enable(BOOL bOn) override { enabled = bOn ? 1 : 0; }
};

// A server form path, as the recent-file list hands it back with a folder
// in front, opens the stored form: one progress bar over the host variables
// and the rows, and the path's own entry in the list.
TEST_P(FormStoreDocTest, ServerFormPathsOpenTheStoredForm) {
  CRecordingApp app;
  CVyrDoc doc;
  Fill(doc, std::string(5000, 'x').c_str());
  ExpectMessageBox(IDOK, Saved().str());
  ASSERT_TRUE(doc.SaveToServer());
  CByteArray saved;
  doc.StoreArchive(saved);
  const size_t nRows = StoredRows("FORMS").size();
  ASSERT_EQ(nRows, size_t(saved.GetSize()) / 3500 + 1);

  const std::string server = pg() ? "PG" : "LOCAL";
  std::string owner = m_owner;
  for (char& c : owner) c = char(tolower(c));
  m_host.progress.clear();
  m_host.connectionsAsked.clear();
  app.recent.clear();
  CVyrDoc back;
  ASSERT_TRUE(back.OnOpenDocument(("/some/folder\t" + server + "\t" + owner + "\torders\t3").c_str()));
  CByteArray read;
  back.StoreArchive(read);
  EXPECT_TRUE(Equal(read, saved));
  EXPECT_TRUE(back.IsServerForm());
  EXPECT_TRUE(back.GetPathName().IsEmpty());
  EXPECT_EQ(m_host.connectionsAsked.front(), server);
  EXPECT_EQ(app.recent, std::vector<std::string>{"\t" + server + "\t" + m_owner + "\tORDERS\t3"});
  bool bBalanced = false;
  // A step after each of the two host variables and each row.
  EXPECT_EQ(ProgressBars(m_host.progress, bBalanced), std::vector<std::string>{"100:" + std::to_string(2 + nRows)});
  EXPECT_TRUE(bBalanced);
}

// Save on server asks for the catalog names first; the save prompt of a
// server form saves there and keeps the form open when that did not happen.
TEST_P(FormStoreDocTest, SaveOnServerCommandAndSavePrompt) {
  CVyrDoc doc;
  Fill(doc, "first");
  CEnableUI ui;
  doc.OnCmdMsg(CVyrDoc::kIdFileSaveOnServer, CN_UPDATE_COMMAND_UI, &ui, nullptr);
  EXPECT_EQ(ui.enabled, 1);
  ExpectMessageBox(IDOK, Saved().str());
  doc.OnCmdMsg(CVyrDoc::kIdFileSaveOnServer, 0, nullptr, nullptr);
  EXPECT_EQ(m_host.asked, std::vector<std::string>{"edit: " + std::string(pg() ? "PG" : "LOCAL")});
  EXPECT_EQ(doc.GetPanelRecord().GetRemarks(), "typed");
  EXPECT_TRUE(doc.IsServerForm());
  EXPECT_FALSE(doc.IsModified());

  doc.SetTitle("orders.vyr");
  doc.SetModifiedFlag(TRUE);
  ExpectMessageBox(IDYES, "first");  // named by its title, the caption
  ExpectMessageBox(IDYES, "已經存在");
  ExpectMessageBox(IDOK, Saved().str());
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_FALSE(doc.IsModified());

  doc.SetModifiedFlag(TRUE);
  m_host.bEditAnswer = FALSE;
  ExpectMessageBox(IDYES);
  EXPECT_FALSE(doc.SaveModified());
  EXPECT_TRUE(doc.IsModified());

  // Generate HTML offers the save first when the form has no catalog name,
  // and publishes whatever came of it.
  m_host.asked.clear();
  doc.GetPanelRecord().SetName("");
  doc.OnCmdMsg(CVyrDoc::kIdFormGenerateHtml, 0, nullptr, nullptr);
  EXPECT_EQ(m_host.asked.size(), 2u);
  EXPECT_EQ(m_host.asked.back(), "publish");

  CVyrDoc serverless;
  serverless.OnCmdMsg(CVyrDoc::kIdFileSaveOnServer, CN_UPDATE_COMMAND_UI, &ui, nullptr);
  EXPECT_EQ(ui.enabled, 0);
}

// A new form takes the default server when the component knows it, else
// the one the user picks; so does a form whose server is not defined here.
TEST_P(FormStoreDocTest, NewAndStrayFormsAreBoundToTheServerChosen) {
  CRecordingApp app;
  const CString server = pg() ? "PG" : "LOCAL";
  app.WriteProfileString("Options", "DefaultServer", server);
  CVyrDoc known;
  ASSERT_TRUE(known.OnNewDocument());
  EXPECT_TRUE(m_host.asked.empty());
  ASSERT_NE(known.GetPanelRecord().GetServerObject(), nullptr);
  EXPECT_EQ(known.GetPanelRecord().GetServer(), server);

  m_host.select = [&](IAServer*& p) {
    p = m_host.FindServer(server);
    return TRUE;
  };
  app.WriteProfileString("Options", "DefaultServer", "NOSUCH");
  CVyrDoc picked;
  ASSERT_TRUE(picked.OnNewDocument());
  EXPECT_EQ(m_host.asked, std::vector<std::string>{"select: "});
  EXPECT_EQ(picked.GetPanelRecord().GetServer(), server);

  // Stored with a server this machine does not define.
  CVyrDoc stray;
  Fill(stray, "stray");
  stray.GetPanelRecord().SetServerObject(nullptr);
  stray.GetPanelRecord().SetServer("NOSUCH");
  const std::filesystem::path path = std::filesystem::path(m_config->Dir()) / "Stray.vyr";
  ASSERT_TRUE(stray.OnSaveDocument(path.c_str()));
  m_host.asked.clear();
  CVyrDoc opened;
  ASSERT_TRUE(opened.OnOpenDocument(path.c_str()));
  ASSERT_EQ(m_host.asked.size(), 1u);
  EXPECT_NE(m_host.asked[0].find("'NOSUCH'"), std::string::npos);
  EXPECT_EQ(opened.GetPanelRecord().GetServer(), server);
}

TEST_P(FormStoreDocTest, UnknownServersAreReportedBeforeAnyCatalogAccess) {
  CVyrDoc doc;
  ExpectMessageBox(IDOK, "'NOSUCH'");
  EXPECT_FALSE(doc.LoadFromServer("NOSUCH", "A", "B", TRUE));
  EXPECT_TRUE(m_host.connectionsAsked.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, FormStoreDocTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

INSTANTIATE_TEST_SUITE_P(Engines, FormStoreTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace form_store_test
