// The server's form catalog through the product package's sections.
#include "formmodel/FormStore.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "afx/MsgBox.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/StoredFormRows.h"
#include "formmodel/VyrDocTexts.h"
#include "foundations/KoltErrors.h"

namespace {

// Section numbers within the static package. Each operation except the authority check has two
// sections, and a nonzero m_nCatalogId picks the ById one, which takes the catalog id as one more
// host variable at the end: kLoad takes 2 variables and kLoadById 3, kInsert 8 and kInsertById 9.
// A number added here must go with the matching count in Prepare and the matching setters.
enum : SHORT {
  kLoad = 64,
  kLoadById = 122,
  kInsert = 65,
  kInsertById = 123,
  kAuthority = 66,
  kDelete = 68,
  kDeleteById = 125,
  kInsertXml = 69,
  kInsertXmlById = 126,
  kDeleteXml = 70,
  kDeleteXmlById = 127,
  kExists = 92,
  kExistsById = 128,
};

enum : SHORT { kChar = 452, kVarchar = 448, kInteger = 496 };

// The writer's code page stored with every row (text is UTF-8 throughout).
const LONG kCodePage = LONG(GetACP());

constexpr const char* kGeneralError = "發生錯誤。";
constexpr const char* kNotAuthorized = "您未取得授權，無法儲存或修改表單，擁有者 = %1。";
constexpr const char* kNoConnection = "連接伺服器時發生錯誤。";
// Rows that do not join into one form: a short row before the last, a row
// longer than a row may be, a value that is no byte array, kinds that differ.
constexpr const char* kDamagedRows = "伺服器上的表單資料已損毀。";

void Show(const CString& strText, UINT nType = MB_OK) { AfxMessageBox(strText, nType); }

// An error object's text is shown and gives FALSE; a status, or nothing,
// gives TRUE (and pCode its SQLCODE, 0 for nothing).
BOOL Accept(LPDISPATCH pResult, LONG* pCode = nullptr) {
  // Set first, so that a null result leaves 0 behind and not what the caller's variable held.
  if (pCode) *pCode = 0;
  if (!pResult) return TRUE;
  IAError result(pResult, TRUE);
  if (result.GetIsError()) {
    Show(result.GetDescription());
    return FALSE;
  }
  // Read only after the error test, since the same pointer may stand for either kind of object.
  // Just negative codes fail: 100 for no row and positive warnings give TRUE, and a caller that
  // must tell them apart passes pCode, as Fetch does.
  LONG nCode = IASqlStatus(pResult, FALSE).GetSqlCode();
  if (pCode) *pCode = nCode;
  if (nCode < 0) {
    Show(IASqlStatus(pResult, FALSE).GetMessageText());
    return FALSE;
  }
  return TRUE;
}

// The host variables of a statement, added up to the count a section takes.
class CVariables {
public:
  explicit CVariables(IAStatement& statement) : m_statement(statement) {}

  // Fetches the collection by leaving the index out and adds variables until there are nCount; a
  // statement that starts with none gets 3 for Prepare(3). It has to run before any setter,
  // because Get looks the variables up by index.
  BOOL Prepare(int nCount) {
    LPDISPATCH pVariables = m_statement.HostVariables(KoltMissingArg());
    if (!pVariables) return Fail();
    IAHostVariables variables(pVariables, TRUE);
    if (IAError(pVariables, FALSE).GetIsError()) return Fail();
    for (SHORT n = variables.GetCount(); n < nCount; ++n) {
      LPDISPATCH pAdded = variables.Add();
      if (pAdded && IAError(pAdded, FALSE).GetIsError()) {
        IAError(pAdded, TRUE);
        return Fail();
      }
      if (pAdded) pAdded->Release();
    }
    return TRUE;
  }

  std::unique_ptr<IAHostVariable> Get(LONG nIndex) {
    LPDISPATCH p = m_statement.HostVariables(COleVariant(nIndex));
    if (!p) return nullptr;
    // From here on the wrapper holds the reference, so the error test only looks at p, and an
    // error object is released with the wrapper when null is returned.
    auto pVariable = std::make_unique<IAHostVariable>(p, TRUE);
    if (IAError(p, FALSE).GetIsError()) return nullptr;
    return pVariable;
  }

  // Raw type, length and value.
  BOOL Typed(LONG nIndex, SHORT nType, const CString& strText) {
    auto p = Get(nIndex);
    if (!p) return Fail();
    p->SetSqlType(nType);
    p->SetLength(strText.GetLength());
    p->SetValue(COleVariant(strText));
    return TRUE;
  }
  BOOL Typed(LONG nIndex, LONG nValue) {
    auto p = Get(nIndex);
    if (!p) return Fail();
    p->SetSqlType(kInteger);
    p->SetValue(COleVariant(nValue));
    return TRUE;
  }
  // Wraps the bytes in a one-dimensional byte array. With nLength 0 the array is empty and pData
  // is not read, so it may be null, as it can be for the single empty row of an empty form.
  BOOL Bytes(LONG nIndex, const BYTE* pData, size_t nLength) {
    auto p = Get(nIndex);
    if (!p) return Fail();
    SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, ULONG(nLength));
    if (!psa) return Fail();
    if (nLength) {
      void* pElements = nullptr;
      if (FAILED(SafeArrayAccessData(psa, &pElements))) {
        SafeArrayDestroy(psa);
        return Fail();
      }
      std::copy(pData, pData + nLength, static_cast<BYTE*>(pElements));
      SafeArrayUnaccessData(psa);
    }
    // The variant owns the array once parray is set and destroys it when it goes out of scope, so
    // no SafeArrayDestroy may follow.
    COleVariant value;
    value.vt = VT_ARRAY | VT_UI1;
    value.parray = psa;
    p->SetSqlType(kVarchar);
    p->SetLength(LONG(nLength));
    p->SetValue(value);
    return TRUE;
  }
  BOOL Varchar(LONG nIndex, const CString& strText) {
    auto p = Get(nIndex);
    return p ? Setter(p->SetVarchar(COleVariant(strText), Mode())) : Fail();
  }
  BOOL Char(LONG nIndex, const CString& strText) {
    auto p = Get(nIndex);
    return p ? Setter(p->SetChar(COleVariant(strText), Mode())) : Fail();
  }
  BOOL Integer(LONG nIndex, LONG nValue) {
    auto p = Get(nIndex);
    return p ? Setter(p->SetInteger(COleVariant(nValue), Mode())) : Fail();
  }
  BOOL Smallint(LONG nIndex, SHORT nValue) {
    auto p = Get(nIndex);
    return p ? Setter(p->SetSmallint(COleVariant(nValue), Mode())) : Fail();
  }

private:
  static COleVariant Mode() { return COleVariant(LONG(KoltDispatch::kSetterMode)); }
  static BOOL Setter(LPDISPATCH pResult) {
    if (!pResult) return TRUE;
    IAError result(pResult, TRUE);
    return result.GetIsError() ? Fail() : TRUE;
  }
  // Each FALSE of this class comes through here and has shown its message, so callers return
  // without showing one of their own.
  static BOOL Fail() {
    Show(kGeneralError, MB_OK | MB_ICONSTOP);
    return FALSE;
  }

  IAStatement& m_statement;
};

// Closes an open cursor however the scope is left.
class CCursor {
public:
  explicit CCursor(IAStatement& statement) : m_statement(statement) {}
  ~CCursor() {
    if (m_bOpen) {
      LPDISPATCH p = m_statement.Close();
      if (p) p->Release();
    }
  }
  CCursor(const CCursor&) = delete;
  CCursor& operator=(const CCursor&) = delete;

  BOOL Open() {
    LPDISPATCH p = m_statement.Open();
    // Worked out before Accept, which releases p. A status with a negative SQLCODE is no error
    // object, so m_bOpen is then TRUE while Open returns FALSE, and the destructor still closes.
    m_bOpen = p == nullptr || !IAError(p, FALSE).GetIsError();
    return Accept(p) && m_bOpen;
  }
  // 0 a row, 100 end of data, -1 a failure (its message shown).
  LONG Fetch() {
    LONG nCode = 0;
    LPDISPATCH p = m_statement.Fetch(COleVariant(LONG(-1)));
    if (!p) return -1;
    if (!Accept(p, &nCode)) return -1;
    // Codes 0 and 1 both count as a row. Any other code that Accept let through ends the read as
    // -1, so that an unexpected status is not taken for a row.
    return nCode == KoltDispatch::kSqlCodeNoMoreRows ? 100 : nCode == 0 || nCode == 1 ? 0 : -1;
  }
  BOOL Close() {
    // Cleared before the call, so that the destructor does not close a second time, even when this
    // close fails.
    m_bOpen = FALSE;
    return Accept(m_statement.Close());
  }

private:
  IAStatement& m_statement;
  BOOL m_bOpen = FALSE;
};

}  // namespace

CFormStoreWork::~CFormStoreWork() {
  if (m_bCommitted) return;
  // Also while an exception is on its way: nothing may leave here.
  try {
    LPDISPATCH p = m_connection.Rollback();
    if (p) p->Release();
  } catch (CException* e) {
    e->Delete();
  }
}

BOOL CFormStoreWork::Commit() {
  m_bCommitted = Accept(m_connection.Commit());
  return m_bCommitted;
}

void CFormStore::CatalogOf(IAServer& formServer, CString& strSeparateCatalog, SHORT& nCatalogId) {
  strSeparateCatalog = formServer.GetCatalogServer();
  if (strSeparateCatalog == formServer.GetName()) strSeparateCatalog.Empty();
  nCatalogId = formServer.GetCatalogServerId();
}

CFormStore::CFormStore(IAServer& catalogServer, IAConnection& connection, SHORT nCatalogId, BOOL /*bSeparate*/)
    : m_server(catalogServer), m_connection(connection), m_nCatalogId(nCatalogId) {
  m_chQuote = m_server.GetQuoteStyle() != 0 ? '\'' : '"';
  m_strCollection = m_server.GetPackageCollection(kDefaultCollection, kConsistencyToken);
}

// The caller owns the statement and takes it into a unique_ptr. Null means that no statement could
// be made, with kNoConnection already shown; the text of the caught error is dropped.
IAStatement* CFormStore::NewStatement() {
  try {
    std::unique_ptr<IAStatements> statements(m_connection.GetStatementsChecked());
    return statements->AddChecked();
  } catch (IAError* pError) {
    delete pError;
  } catch (CException* e) {
    e->Delete();
  }
  Show(kNoConnection);
  return nullptr;
}

BOOL CFormStore::SetSection(IAStatement& statement, SHORT nSection) {
  statement.SetPackageCollection(m_strCollection);
  statement.SetPackageName(kPackageName);
  statement.SetConsistencyToken(kConsistencyToken);
  statement.SetSectionNumber(nSection);
  return TRUE;
}

void CFormStore::Rollback() {
  LPDISPATCH p = m_connection.Rollback();
  if (p) p->Release();
}

BOOL CFormStore::CheckOwnerAuthority(const CString& strOwner) {
  std::unique_ptr<IAStatement> pStatement(NewStatement());
  if (!pStatement) return FALSE;
  SetSection(*pStatement, kAuthority);
  CVariables vars(*pStatement);
  if (!vars.Prepare(3) || !vars.Varchar(0, strOwner) || !vars.Varchar(1, strOwner) || !vars.Varchar(2, strOwner))
    return FALSE;
  CCursor cursor(*pStatement);
  if (!cursor.Open()) return FALSE;
  LONG nFetch = cursor.Fetch();
  // The close is checked before the answer is used: if it fails, its own message is shown and not
  // the one about missing authority.
  if (nFetch < 0 || !cursor.Close()) return FALSE;
  if (nFetch == 100) {
    CString strText;
    strText.FormatMessage(kNotAuthorized, strOwner.GetString());
    Show(strText);
    return FALSE;
  }
  return TRUE;
}

BOOL CFormStore::RefusesReplace(const CString& strOwner, const CString& strName) {
  if (!m_server.GetAutoCommit()) return FALSE;
  // Ends the unit of work before the message box, so that nothing stays pending while the box
  // waits for the user.
  Rollback();
  CString strText;
  strText.FormatMessage(
      "伺服器 %1 的表單目錄會自動確認每一個變更，無法在一個工作單元中取代表單 %2.%3，取代失敗時舊表單會遺失。\n"
      "表單沒有儲存；請以其他名稱儲存，或先刪除舊表單。",
      m_server.GetName().GetString(), strOwner.GetString(), strName.GetString());
  AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
  return TRUE;
}

BOOL CFormStore::FormExists(const CString& strOwner, const CString& strName, BOOL& bExists) {
  bExists = FALSE;
  std::unique_ptr<IAStatement> pStatement(NewStatement());
  if (!pStatement) return FALSE;
  SetSection(*pStatement, m_nCatalogId ? kExistsById : kExists);
  CVariables vars(*pStatement);
  if (!vars.Prepare(m_nCatalogId ? 4 : 3) || !vars.Varchar(0, strOwner) || !vars.Varchar(1, strName) ||
      !vars.Integer(2, kKindForm + 1) || (m_nCatalogId && !vars.Smallint(3, m_nCatalogId)))
    return FALSE;
  CCursor cursor(*pStatement);
  if (!cursor.Open()) return FALSE;
  // The section matches LIKE patterns: only the exact owner and name count.
  for (;;) {
    const LONG nFetch = cursor.Fetch();
    if (nFetch < 0) return FALSE;
    if (nFetch == 100) return cursor.Close();
    CString strRowOwner, strRowName;
    try {
      COleVariant owner = pStatement->GetValueChecked(0), name = pStatement->GetValueChecked(1);
      owner.ChangeType(VT_BSTR);
      name.ChangeType(VT_BSTR);
      strRowOwner = AfxBstrToString(owner.bstrVal);
      strRowName = AfxBstrToString(name.bstrVal);
    } catch (IAError* pError) {
      Show(pError->GetDescription());
      delete pError;
      return FALSE;
    } catch (CException* e) {
      e->Delete();
      Show(kGeneralError, MB_OK | MB_ICONSTOP);
      return FALSE;
    }
    // The owner can come back padded with blanks, so 'ADM     ' has to equal 'ADM'; the name is
    // compared as it stands.
    strRowOwner.TrimRight();
    // An underscore in LIKE stands for any one character: a search for A_B also brings the row
    // AXB, which this test passes over.
    if (strRowOwner == strOwner && strRowName == strName) {
      bExists = TRUE;
      return cursor.Close();
    }
  }
}

BOOL CFormStore::LoadForm(const CString& strOwner, const CString& strName, CByteArray& data, LONG& nKind,
                          BOOL& bFound, LONG nMaxKind) {
  data.RemoveAll();
  nKind = 0;
  // Starts as TRUE, so that a failure before the first row reads as an error and not as a missing
  // form.
  bFound = TRUE;
  std::unique_ptr<IAStatement> pStatement(NewStatement());
  if (!pStatement) return FALSE;
  const BOOL bById = m_nCatalogId != 0;
  SetSection(*pStatement, bById ? kLoadById : kLoad);
  CVariables vars(*pStatement);
  if (!vars.Prepare(bById ? 3 : 2) || !vars.Typed(0, kChar, strOwner) || !vars.Typed(1, kVarchar, strName) ||
      (bById && !vars.Typed(2, LONG(m_nCatalogId))))
    return FALSE;
  for (int i = bById ? 3 : 2; i > 0; --i) CFormProgress::Step();
  BOOL bRead = FALSE;
  {
    // This block ends the cursor before the commit or rollback below, so a cursor left by a break
    // is closed first.
    CCursor cursor(*pStatement);
    if (!cursor.Open()) return FALSE;
    CStoredFormRows rows(data);
    for (LONG nRow = 0;; ++nRow) {
      LONG nFetch = cursor.Fetch();
      if (nFetch < 0) break;
      if (nFetch == 100) {
        // End of data before any row is how a missing form shows itself; no message is shown and
        // the caller learns it from bFound.
        if (nRow == 0) {
          bFound = FALSE;
          Rollback();
          return FALSE;
        }
        // The one place where bRead can become TRUE: each break above and below leaves it FALSE,
        // so rows read up to a failure are never returned as a form.
        bRead = cursor.Close();
        break;
      }
      LONG nRowKind = 0;
      COleVariant value, kind;
      try {
        value = pStatement->GetValueChecked(0);
        kind = pStatement->GetValueChecked(1);
      } catch (IAError* pError) {
        Show(pError->GetDescription());
        delete pError;
        break;
      }
      if (!CStoredFormRows::ReadKind(kind, nRowKind)) {
        Show(kDamagedRows);
        break;
      }
      if (nRow == 0) {
        nKind = nRowKind;
        // The first row decides for the whole form. With the default limit of 3 a form of kind 4
        // ends here as not found, with nKind still telling 4.
        if (nKind > nMaxKind) {
          bFound = FALSE;
          Rollback();
          return FALSE;
        }
      }
      if (!rows.Add(value, nRowKind)) {
        // Rows past the most a form may take are no damage: the bound is named.
        Show(rows.IsTooLarge() ? FormLimitText(m_server.GetName() + ": " + strOwner + "." + strName, TRUE,
                                               FormBytesLimitText())
                               : CString(kDamagedRows));
        break;
      }
      CFormProgress::Step();
    }
  }
  if (!bRead || !Accept(m_connection.Commit())) {
    Rollback();
    // Drops the rows joined so far, so the caller cannot go on with part of a form or with one
    // whose commit was refused.
    data.RemoveAll();
    return FALSE;
  }
  return TRUE;
}

BOOL CFormStore::DeleteFormRows(const CString& strOwner, const CString& strName) {
  std::unique_ptr<IAStatement> pStatement(NewStatement());
  if (!pStatement) return FALSE;
  SetSection(*pStatement, m_nCatalogId ? kDeleteById : kDelete);
  CVariables vars(*pStatement);
  if (!vars.Prepare(m_nCatalogId ? 3 : 2) || !vars.Varchar(0, strOwner) || !vars.Varchar(1, strName) ||
      (m_nCatalogId && !vars.Smallint(2, m_nCatalogId)))
    return FALSE;
  // A delete that matches nothing gives SQLCODE 100, which Accept passes, so the first save of a
  // new form does not fail here.
  return Accept(pStatement->Execute());
}

BOOL CFormStore::DeleteXmlRows(const CString& strOwner, const CString& strName) {
  std::unique_ptr<IAStatement> pStatement(NewStatement());
  if (!pStatement) return FALSE;
  SetSection(*pStatement, m_nCatalogId ? kDeleteXmlById : kDeleteXml);
  CVariables vars(*pStatement);
  if (!vars.Prepare(m_nCatalogId ? 3 : 2) || !vars.Varchar(0, strOwner) || !vars.Varchar(1, strName) ||
      (m_nCatalogId && !vars.Smallint(2, m_nCatalogId)))
    return FALSE;
  return Accept(pStatement->Execute());
}

BOOL CFormStore::InsertRows(LONG nKind, const CString& strOwner, const CString& strName, const CString& strRemarks,
                            BOOL bShare, const BYTE* pData, size_t nLength) {
  // Just kKindXml goes to the XML rows; any other kind is written as kKindForm, so 4 passed here
  // would be stored as 3. Rows of kind 4 go through InsertFseRows.
  const BOOL bXml = nKind == kKindXml;
  return InsertRowsIn(bXml ? (m_nCatalogId ? kInsertXmlById : kInsertXml) : (m_nCatalogId ? kInsertById : kInsert),
                      bXml ? kKindXml : kKindForm, !bXml, strOwner, strName, strRemarks, bShare, pData, nLength);
}

BOOL CFormStore::InsertFseRows(BOOL bCopy, const CString& strOwner, const CString& strName, const CString& strRemarks,
                               BOOL bShare, const BYTE* pData, size_t nLength) {
  const SHORT nSection = bCopy ? (m_nCatalogId ? kInsertXmlById : kInsertXml) : (m_nCatalogId ? kInsertById : kInsert);
  return InsertRowsIn(nSection, kKindFse, FALSE, strOwner, strName, strRemarks, bShare, pData, nLength);
}

BOOL CFormStore::InsertRowsIn(SHORT nSection, LONG nKind, BOOL bTyped, const CString& strOwner,
                              const CString& strName, const CString& strRemarks, BOOL bShare, const BYTE* pData,
                              size_t nLength) {
  std::unique_ptr<IAStatement> pStatement(NewStatement());
  if (!pStatement) return FALSE;
  SetSection(*pStatement, nSection);
  CVariables vars(*pStatement);
  const CString strRestricted = bShare ? "N" : "Y";
  if (!vars.Prepare(m_nCatalogId ? 9 : 8)) return FALSE;
  // Both branches fill the same places and differ only in the setters: 0 owner, 1 name, 2 remarks,
  // 3 restricted, 4 kind, 7 code page and, with an id, 8 the catalog id. Places 5 and 6, sequence
  // and bytes, change with each row and are set in the loop.
  BOOL bSet = !bTyped ? vars.Varchar(0, strOwner) && vars.Varchar(1, strName) && vars.Varchar(2, strRemarks) &&
                            vars.Char(3, strRestricted) && vars.Integer(4, nKind) && vars.Typed(7, kCodePage) &&
                            (!m_nCatalogId || vars.Smallint(8, m_nCatalogId))
                      : vars.Typed(0, kChar, strOwner) && vars.Typed(1, kVarchar, strName) &&
                            vars.Typed(2, kVarchar, strRemarks) && vars.Typed(3, kChar, strRestricted) &&
                            vars.Typed(4, nKind) && vars.Typed(7, kCodePage) &&
                            (!m_nCatalogId || vars.Typed(8, LONG(m_nCatalogId)));
  if (!bSet) return FALSE;
  // Rows of kRowLength bytes; the last is shorter, and empty when the
  // length is a multiple of the row length (a length of 0 included).
  size_t nOffset = 0;
  // 7000 bytes make three rows of 3500, 3500 and 0 bytes, 8000 make 3500, 3500 and 1000, and 0
  // bytes make one empty row. Sequence numbers start at 1.
  for (LONG nSequence = 1;; ++nSequence) {
    const size_t nRow = std::min(nLength - nOffset, size_t(kRowLength));
    if (!vars.Typed(5, nSequence) || !vars.Bytes(6, pData + nOffset, nRow)) return FALSE;
    if (!Accept(pStatement->Execute())) return FALSE;
    if (!bTyped) CFormProgress::Step();
    nOffset += nRow;
    if (nRow < size_t(kRowLength)) return TRUE;
  }
}

BOOL CFormStore::ReplaceForm(const CString& strOwner, const CString& strName, const CString& strRemarks, BOOL bShare,
                             const CByteArray& archive, const CByteArray* pXml) {
  // Declared before the first step, so that each return and each exception passes its destructor.
  // On a server that commits each statement by itself that rollback restores nothing, hence
  // RefusesReplace, which callers have to ask beforehand.
  CFormStoreWork work(m_connection);
  // The XML rows of the version replaced go with its form rows, also when
  // this version comes without XML: they would describe another form.
  BOOL bDone = DeleteFormRows(strOwner, strName) && DeleteXmlRows(strOwner, strName) &&
               InsertRows(kKindForm, strOwner, strName, strRemarks, bShare, archive.GetData(), size_t(archive.GetSize()));
  if (bDone && pXml)
    bDone = InsertRows(kKindXml, strOwner, strName, strRemarks, bShare, pXml->GetData(), size_t(pXml->GetSize()));
  return bDone && work.Commit();
}
