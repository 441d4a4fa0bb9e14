// CFormStore: the server's form catalog, reached only through numbered
// sections of the product's static package on one connection to the
// catalog server. A form travels as rows of at most 3500 bytes in sequence
// order: the archive as kind 3, its XML text as kind 2. A replace runs the
// deletes and inserts in one unit of work and commits once, so that a
// failure leaves the stored form as it was.
#pragma once

#include "afx/Array.h"
#include "afx/String.h"
#include "foundations/KoltWrappers.h"

// A unit of work on a catalog connection that is rolled back however it
// is left, unless it was committed: a step that fails or raises after the
// stored rows were deleted must not leave the delete pending on the shared
// connection, where the next commit of anything would lose the stored form.
class CFormStoreWork {
public:
  explicit CFormStoreWork(IAConnection& connection) : m_connection(connection) {}
  ~CFormStoreWork();
  CFormStoreWork(const CFormStoreWork&) = delete;
  CFormStoreWork& operator=(const CFormStoreWork&) = delete;

  // Commits; FALSE, with the server's text shown, when it refuses (the
  // work is then rolled back as it ends).
  BOOL Commit();

private:
  IAConnection& m_connection;
  BOOL m_bCommitted = FALSE;
};

class CFormStore {
public:
  static constexpr int kRowLength = 3500;
  static constexpr LONG kKindXml = 2;
  static constexpr LONG kKindForm = 3;
  static constexpr LONG kKindFse = 4;
  static constexpr const char* kPackageName = "VYRP1";
  static constexpr const char* kDefaultCollection = "Sorvane";
  static constexpr const char* kConsistencyToken = "3938973228655021";

  // Where the catalog of a form's server lives: the catalog server's name
  // when it is another server (else empty) and the catalog id.
  static void CatalogOf(IAServer& formServer, CString& strSeparateCatalog, SHORT& nCatalogId);

  // The catalog on the server and connection given (neither owned); a
  // nonzero id selects the catalog-id sections for every operation, as a
  // form saved and listed under an id must open under it too, whether the
  // catalog is on the form's own server or not (the last argument).
  CFormStore(IAServer& catalogServer, IAConnection& connection, SHORT nCatalogId, BOOL bSeparate);

  // The quote that delimits owner and form names on the catalog server.
  char GetIdentifierQuote() const { return m_chQuote; }

  // TRUE when the connection's user may store forms under the owner; FALSE
  // with a message otherwise.
  BOOL CheckOwnerAuthority(const CString& strOwner);
  // Whether a form of that owner and name is stored, in bExists. FALSE
  // when the question failed (its message shown): a failure is never taken
  // for "no such form", which would let a save overwrite or rename one.
  BOOL FormExists(const CString& strOwner, const CString& strName, BOOL& bExists);
  // Replacing deletes the stored rows before inserting the new ones: where
  // the catalog server commits each statement on its own, a failed insert
  // would lose the stored form. TRUE there, after rolling back and saying
  // why the stored form owner.name is not replaced.
  BOOL RefusesReplace(const CString& strOwner, const CString& strName);
  // The stored rows of a form, joined. FALSE with bFound FALSE when there
  // is no such form (or its kind is above 3); FALSE with bFound TRUE when
  // the rows could not be read or do not form one whole form (message
  // shown). The unit of work is committed after a good read and rolled
  // back otherwise.
  // Kinds above nMaxKind count as not found (the designer opens its own
  // forms only; the user program its full-screen-edit forms, kind 4, too).
  BOOL LoadForm(const CString& strOwner, const CString& strName, CByteArray& data, LONG& nKind, BOOL& bFound,
                LONG nMaxKind = kKindForm);
  // Replaces the stored form by the archive and its XML rows by the XML
  // text (none when pXml is null), in one unit of work committed once; any
  // failure rolls all of it back and shows its message, and so does an
  // exception on the way (which then goes on to the caller).
  BOOL ReplaceForm(const CString& strOwner, const CString& strName, const CString& strRemarks, BOOL bShare,
                   const CByteArray& archive, const CByteArray* pXml);

  // The single steps, inside the caller's unit of work (no commit).
  BOOL DeleteFormRows(const CString& strOwner, const CString& strName);
  BOOL DeleteXmlRows(const CString& strOwner, const CString& strName);
  BOOL InsertRows(LONG nKind, const CString& strOwner, const CString& strName, const CString& strRemarks,
                  BOOL bShare, const BYTE* pData, size_t nLength);
  // A full-screen-edit form's XML text as rows of kind 4, in the form rows
  // or (bCopy) in the XML rows, where the catalog keeps its second copy.
  BOOL InsertFseRows(BOOL bCopy, const CString& strOwner, const CString& strName, const CString& strRemarks,
                     BOOL bShare, const BYTE* pData, size_t nLength);
  // Ends the unit of work without keeping anything.
  void Rollback();

private:
  IAStatement* NewStatement();
  BOOL SetSection(IAStatement& statement, SHORT nSection);
  // bTyped: the designer's archive rows (typed host variables), else rows
  // set through the component's typed setters.
  BOOL InsertRowsIn(SHORT nSection, LONG nKind, BOOL bTyped, const CString& strOwner, const CString& strName,
                    const CString& strRemarks, BOOL bShare, const BYTE* pData, size_t nLength);

  IAServer& m_server;
  IAConnection& m_connection;
  SHORT m_nCatalogId;
  char m_chQuote;
  CString m_strCollection;
};
