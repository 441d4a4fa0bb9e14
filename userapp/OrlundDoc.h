// COrlundDoc: the user program's form document. One document holds one
// opened form: its panel record and rule group (read through the shared
// form document) and, through the form library, the frame object, the view
// object and the run-time objects the library makes by class name. It only
// loads: it never writes a form, never asks to save and never starts empty.
#pragma once

#include "formmodel/VyrDoc.h"
#include "runtime/VyrFrame.h"

class COrlundView;
class CMemFile;
class CFseDefinition;
class CCorvelOb;
class CCorvelView;

class COrlundDoc : public CVyrDoc, public IRunFormDocument {
  DECLARE_DYNCREATE(COrlundDoc)
public:
  COrlundDoc() = default;

  COrlundView* GetFormView() const;

  BOOL OnNewDocument() override { return FALSE; }
  // Loading only: the user program never writes a form archive.
  void Serialize(CArchive& ar) override;
  BOOL IsModified() override { return CDocument::IsModified(); }
  // A form file (.vyr archive, .fse, any other name an XML form file), a
  // server form path (TAB server TAB owner TAB name TAB kind) or a table form
  // path (CR server CR owner CR table CR mode).
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
  void SetTitle(LPCTSTR lpszTitle) override;
  // Closing settles what the form holds unwritten: its grids' rows are
  // written (a refusal keeps the form), typed field values are written,
  // dropped or kept as the user chooses.
  BOOL SaveModified() override;
  BOOL CanCloseFrame(CFrameWnd* pFrame) override;
  void OnCloseDocument() override;

  void SetConnectAfterLoad(BOOL b) { m_bConnectAfterLoad = b; }
  // Connects the form's view to its server and binds its controls.
  BOOL ConnectAndBind();

  // IRunFormDocument
  CPanelAttributes* GetPanel() override { return CVyrDoc::GetPanel(); }
  CString GetSavedFrameTitle() const override { return m_strSavedFrameTitle; }

  // The form stored under owner.name in the server's form catalog; with
  // bNamesAsTyped owner and name are upper-cased unless quoted, then
  // unquoted. pFrame is the document's frame.
  BOOL LoadFromServer(LPCTSTR lpszServer, LPCTSTR lpszOwner, LPCTSTR lpszName, CWnd* pFrame, BOOL bNamesAsTyped);
  // TRUE when the document holds the form LoadFromServer read under these
  // names, owner and name as typed.
  BOOL IsServerFormNamed(const CString& strServer, CString strOwner, CString strName) const;
  // Generated table forms (userapp/FseForm.cpp): builds, in this empty
  // document's view, the table form the definition describes (a default
  // one, in grid or form layout, when there is none). owner and table are
  // upper-cased unless quoted. bRecord: the form enters the recent wizard
  // list and the panel takes the definition's form owner and name.
  BOOL GenerateTableForm(const CString& strServer, CString& strOwner, CString& strTable, BOOL bGridLayout,
                         CFseDefinition* pDefinition, BOOL bRecord);
  // A .fse file as a generated table form (userapp/FseFile.cpp).
  BOOL LoadFseFile(LPCTSTR lpszPathName);
  // A table-form path's fields: server, owner, table and the three mode
  // characters (layout and read-only, commit scope, lock).
  BOOL OpenTableFormPath(const CString& strServer, CString strOwner, CString strTable, const CString& strMode);
  // The object list's form (userapp/ObjectListForm.cpp).
  BOOL BuildObjectListForm();

  // The form archive packed in an XML form file; every failure reported.
  BOOL LoadXmlFormFile(LPCTSTR lpszPathName);
  // The system's text for a load status, else "錯誤 XXXXXXXX".
  static void FormatLoadError(CString& strText, HRESULT hr);

  // Old-format forms (OldFormatDoc.cpp). The file test is the shared one.
  using CVyrDoc::IsOldFormatFile;
  // TRUE when the bytes fetched from a server open as a compound file (form
  // format version 1 then); a failure of the lock bytes throws its status
  // as a long.
  static BOOL IsOldFormatMemory(CMemFile* pFile);
  // Reads the file's streams and has the view convert its Forms 2.0 form:
  // the streams' status, E_FAIL when the view could not convert.
  HRESULT LoadOldFormatFile(LPCTSTR lpszPathName);
  // The three streams; the control stream's status (rules and panel
  // streams that open but cannot be read are left out).
  HRESULT LoadOldFormatStorage(IStorage* pStorage);
  // Set by the view when its conversion failed and told the user why.
  void SetConversionFailed(BOOL b) { m_bConversionFailed = b; }
  // The panel's window placement on the view's parent frame.
  void ApplyOldFormPlacement();
  // The form's rules see the controls through the form view.
  IRuleView* GetRuleView() override;

  // Which form the document holds, for what the user has agreed to of it:
  // the form file's path, or the server and catalog name of a stored form,
  // with a digest of the bytes it was read from. Empty for forms the
  // program builds.
  const CString& GetFormIdentity() const { return m_strFormIdentity; }
  const CString& GetContentDigest() const { return m_strContentDigest; }

private:
  void NoteFormContent(const CString& strIdentity, const void* pData, size_t nLength);

  // A stored designed form's rows (archive or old format), loaded and bound.
  BOOL LoadStoredForm(const CByteArray& data, const CString& strServer, const CString& strOwner,
                      const CString& strName, char chQuote);
  // A stored full-screen-edit form's rows as its generated table form.
  BOOL OpenStoredFse(const CByteArray& data, const CString& strServer, const CString& strOwner,
                     const CString& strName);

  // Old-format forms: a file (TRUE when loaded, its failure reported) and
  // catalog rows (-1 failed and reported, 0 not old format, 1 loaded).
  BOOL OpenOldFormat(const CString& strPath);
  int LoadOldFormatRows(const CByteArray& data);

  BOOL m_bConversionFailed = FALSE;
  BOOL m_bTitleSaved = FALSE;
  BOOL m_bConnectAfterLoad = TRUE;
  CString m_strSavedFrameTitle;
  // The stored form's server and catalog names, with the quote they were
  // read with; empty for every other form.
  CString m_strStoredServer, m_strStoredOwner, m_strStoredName;
  char m_chStoredQuote = '"';
  CString m_strFormIdentity, m_strContentDigest;
  DECLARE_MESSAGE_MAP()
};

// Gives the object the rectangle at (column x 8, row x 32) of the size
// given, raises the running right and bottom to its edges and adds it on
// top of the view.
void PlaceGeneratedObject(CCorvelOb* pOb, double dRow, double dColumn, int nWidth, int nHeight, CCorvelView* pView,
                          int* pRight, int* pBottom);

// The system's message font, whose face and character set every object of a
// form built at run time takes (FALSE when the system does not say), and
// its face and character set given to an object (nothing for null).
BOOL GetSystemMessageFont(LOGFONT& lf);
void ApplyMessageFont(CCorvelOb* pOb, const LOGFONT* pMessage);

// The width units of a generated title: one per ASCII character, two per
// other character (the units the form's 24-pixel-per-unit titles assume).
int GeneratedTextUnits(const CString& strText);

// Makes the user program's form classes the ones its templates and the
// form archives use, and installs the form document's builder.
void InstallFormDocument();
