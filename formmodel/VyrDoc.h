// CVyrDoc: the developer program's form document. Over the form library's
// document (frame object, view object, form objects) it keeps the panel
// record, the rule group and the map of control descriptors read from old
// forms, and it knows whether the form lives in a file or in the server
// catalog. Its archive is the binary form file (.vyr); the same bytes are the
// catalog's form rows and the designer data inside the XML form file (.qoj).
//
// Archive: panel record, rule group (each without a class tag), the mark
// 0xFFF0BDC0, the next control id, the format version (4), then the
// library's document data. An archive without the mark has the next control
// id in its place and is format version 1. A load replaces panel, rules and
// objects only when the whole archive was read.
//
// A form of the server catalog travels through the framework's open and
// recent-file list as a server form path: TAB server TAB owner TAB name TAB
// storage kind, its slashes escaped ("\" as "&slash;", "/" as "&bslash;")
// and its double quotes as "&quot;"; anything before the first TAB (a
// folder the framework put in front) is ignored. Such a form keeps an empty
// path name. The document's title is its frame object's caption.
#pragma once

#include <memory>
#include <vector>

#include "afx/Map.h"
#include "formmodel/FormArchive.h"
#include "formmodel/FormObjects.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleOwner.h"
#include "formmodel/RuleView.h"
#include "velmora/CorvelDoc.h"

class CActionBtnAttributes;
class CCmdUI;
class CFileException;
class CXmlDocument;
class CXmlElement;
class CView;
struct IStorage;
struct IStream;

// What a form document asks of its view to convert an old-format form's
// Forms 2.0 controls into form objects (the designer's view answers it).
class IOldFormView {
public:
  // Hosts the Form control loaded from the file and converts its controls.
  virtual BOOL ImportOldFormFile(LPCTSTR lpszPathName) = 0;
  // Converts the controls of a hosted Form control.
  virtual BOOL ConvertOldFormControls(CWnd* pForm) = 0;

protected:
  ~IOldFormView() = default;
};

// What a form document asks of its view to generate a form from a table
// (the designer's view answers it): new objects of the designer's label,
// edit and button kinds; an object placed on the view becomes the view's
// new object (a data control gets its descriptor and control id); and the
// view's part of the end, after which the generated form is where editing
// starts.
class IGeneratedFormView {
public:
  virtual CCorvelOb* NewGeneratedLabel() = 0;
  virtual CCorvelOb* NewGeneratedEdit() = 0;
  virtual CCorvelOb* NewGeneratedButton() = 0;
  virtual void AdoptGeneratedObject(CCorvelOb* pOb) = 0;
  // Nothing selected, the size-to-content command posted, no undo or redo.
  virtual void EndGeneratedForm() = 0;

protected:
  ~IGeneratedFormView() = default;
};

class CVyrDoc : public CCorvelDoc, public IRuleOwner, public IFormObjects {
  DECLARE_DYNCREATE(CVyrDoc)
public:
  static constexpr DWORD kFormMark = 0xFFF0BDC0;
  static constexpr LONG kFormatVersion = CFormArchive::kFormatVersion;
  // Commands of the document besides the framework's Save and Save As.
  static constexpr UINT kIdFileSaveOnServer = 5003;
  static constexpr UINT kIdFormGenerateHtml = 5017;

  CVyrDoc();
  ~CVyrDoc() override;

  CPanelAttributes& GetPanelRecord() { return *m_pPanel; }
  CRuleGroup& GetRuleGroup() { return *m_pRules; }
  CMapStringToOb& GetControlMap() { return m_controlMap; }
  // The id the next new control descriptor takes (the designer view's
  // counter; the document keeps it while no view does).
  LONG GetNextControlId() const { return m_nNextControlId; }
  void SetNextControlId(LONG nId) { m_nNextControlId = nId; }

  const CString& GetServerTitle() const { return m_strServerTitle; }
  void SetServerTitle(const CString& s) { m_strServerTitle = s; }
  // A form of a server's catalog is titled, in its window and the Window
  // menu, by its owner and name as the catalog has them (delimited where
  // needed); a file form keeps its caption as its title.
  void SetServerFormTitle(CString strOwner, CString strName, char chQuote);
  BOOL IsServerForm() const { return m_bServerForm; }
  void SetServerForm(BOOL b) { m_bServerForm = b; }

  void Serialize(CArchive& ar) override;
  void DeleteContents() override;
  // Gives a new form its server: "Options"/"DefaultServer" when the
  // component knows it, else the one the user picks. FALSE when the user
  // cancels.
  BOOL SelectServer();
  // The framework's new form, then its server.
  BOOL OnNewDocument() override;
  // A file (.vyr archive, any other name an XML form file; an empty file
  // starts a new form named after it) or a server form path. A form whose
  // server is not defined here takes one the user picks.
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  // A path that ends in .vyr takes the archive, and the XML form file
  // beside it (.qoj) when "Options"/"SaveXml" is set; any other path is the
  // XML form file itself, as it opens again. Both files are written beside
  // their targets before either is renamed over its own (FormFilePair), so
  // that a save that fails, or is killed, leaves the last good pair.
  BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
  // A title that names a new form ("表單" and a number) becomes the frame
  // object's caption; the document's title is the caption the frame object
  // had (the title passed when it had none, or when there is no frame
  // object yet).
  void SetTitle(LPCTSTR lpszTitle) override;
  // A file path as the framework keeps it; a server form path leaves the
  // path name empty and only goes to the recent-file list.
  void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
  // Asks whether to save changes; Yes saves where the form lives (catalog
  // or file). FALSE keeps the form open.
  BOOL SaveModified() override;
  // Ends an edit in progress (its control loses the focus) before the form
  // goes.
  void OnCloseDocument() override;
  // A form file opened for reading comes whole into memory: the records
  // check every count against the bytes left, which a memory file answers
  // without asking the file system each time.
  CFile* GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) override;
  // A form file that will not load because it is damaged, cut short or no
  // form at all is said so, named (ReportLoadFailure); other failures as
  // the framework reports them.
  void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) override;
  // The report of a form that failed to load from a file or, with bStored,
  // from a server's catalog (lpszName then names server, owner and form).
  void ReportLoadFailure(LPCTSTR lpszName, CException* e, BOOL bStored);

  // Server catalog (VyrDocServer.cpp). Loads a form into the document,
  // bound to the named server; bNormalise upper-cases owner and name unless
  // delimited, then drops the delimiters.
  BOOL LoadFromServer(LPCTSTR lpszServer, LPCTSTR lpszOwner, LPCTSTR lpszName, BOOL bNormalise);
  // Stores the form under the panel's owner, name, remarks and sharing in
  // the catalog of the panel's server, without asking for them (the save
  // command after its dialog; the form-building tool).
  BOOL SaveToServer();

  // Generated and imported forms (VyrDocGenerate.cpp) place their objects
  // on a grid of 32-pixel rows and 8-pixel columns: the rectangle at row
  // dRow (top 32 * dRow, truncated) and column nCol (left 8 * nCol), the
  // document's right-most and bottom-most edges raised to it, the row
  // (truncated) kept as the current row, and the object added to the first
  // view (which gives a data control its descriptor).
  void PlaceObject(CCorvelOb* pOb, double dRow, int nCol, int nWidth, int nHeight);
  LONG GetPlacedRow() const { return m_nImport[0]; }
  LONG GetPlacedRight() const { return m_nImport[1]; }
  LONG GetPlacedBottom() const { return m_nImport[2]; }

  // A new form from a table (VyrDocGenerate.cpp), run once on a fresh
  // document whose panel holds the primary table: the server of that name
  // when the component knows it, a title, a caption and a bound edit per
  // column (its index in the primary table's column collection), a button
  // per action caption, the form sized around them. FALSE when the user
  // pressed Escape between two columns (the document is half made: the
  // caller throws it away).
  struct CNumericFormat {
    LONG bNumeric = 0;
    LONG nDecimals = 0;
  };
  BOOL GenerateFromTable(const CString& strServer, const std::vector<CColumnBinding>& columns,
                         const CStringArray& actions);
  BOOL GenerateColumnControls(const std::vector<CColumnBinding>& columns, IGeneratedFormView* pView,
                              CString& strTitleCode);
  // The name of a column of the primary table (delimited as the server
  // wants it, plain on servers of type 15) and its number format; FALSE,
  // the outputs untouched, when the component cannot describe it.
  BOOL GetColumnInfo(SHORT nColumn, CString& strName, CNumericFormat& format);
  BOOL GenerateButtons(const CStringArray& actions, IGeneratedFormView* pView);

  // Imported screens (VyrDocImport.cpp). A screen's fields sit on a grid
  // of 18-pixel rows and 8-pixel columns: the rectangle at (nRow, nCol)
  // with the given size; the document's last row and right-most and
  // bottom-most edges follow it, the view object's extent takes the
  // content's size (plus 5) where the content outgrows the frame object,
  // and the first view adds the object as a new one (a data control gets
  // its descriptor and control id there). The field type is not used.
  void PlaceObject(CCorvelOb* pOb, int nRow, int nCol, int nWidth, int nHeight, LPCTSTR lpszFieldType);
  // The frame object takes the view object's extent where the extent
  // outgrows it by at most 100 pixels (or is smaller, or the frame has no
  // size yet); an extent still at the import's unbounded mark becomes the
  // frame's size.
  void FitFormToContent();
  // The position of the first panel table whose "owner.name" equals
  // strTable exactly (-1 when none) and, in its columns, of the first
  // column named strColumn (quoted with the panel's quote, plain names on
  // servers of type 15); nColumn is 0xFFFF when none matches.
  void FindTableColumn(const CString& strTable, const CString& strColumn, int& nTable, WORD& nColumn) const;
  static constexpr LONG kUnboundedExtent = 2147483647;

  // Old compound-file forms (VyrDocOldFormat.cpp). TRUE for a path holding
  // ".vyr" that opens as a compound file; the form format version becomes 1.
  static BOOL IsOldFormatFile(LPCTSTR lpszPathName);
  // TRUE when the bytes open as a compound file (format version 1 then).
  static BOOL IsOldFormatData(const BYTE* pData, size_t nSize);
  // Tells the user that the form's controls cannot be converted here.
  static void ReportOldFormat();
  // The file's three streams into the document, then its first view
  // converts the Forms 2.0 form (IOldFormView): the first failing stream's
  // status (nothing converted), E_FAIL when the view cannot convert the
  // form, else S_OK. The view's file exception passes through.
  HRESULT OpenOldFormFile(LPCTSTR lpszPathName);
  // "ControlStream", "RulesStream" and "PanelStream" in this order; the
  // first failing status ends the read (with bControlsOnly, a rules or
  // panel stream that opens but cannot be read is left out).
  HRESULT ReadOldFormStreams(IStorage* pStorage, BOOL bControlsOnly = FALSE);
  // Each reads its stream as an archive into the control map, the rule
  // group or the panel record (replaced only when read whole).
  HRESULT ReadControlStream(IStream* pStream);
  HRESULT ReadRulesStream(IStream* pStream);
  HRESULT ReadPanelStream(IStream* pStream);
  // Opens the file as a compound file and reads its streams: the streams'
  // status, bOpened FALSE (and the open's status) when it does not open.
  HRESULT ReadOldFormFile(LPCTSTR lpszPathName, BOOL bControlsOnly, BOOL& bOpened);
  // The bytes as a compound file on lock bytes of their own;
  // pbLockBytesFailed tells a failure of the lock bytes from one of the file.
  static HRESULT OpenOldFormBytes(const BYTE* pData, size_t nSize, IStorage** ppStorage,
                                  BOOL* pbLockBytesFailed = nullptr);
  // The panel's window placement on the view's parent frame (a panel
  // without one leaves the frame as it is).
  void ApplyPanelPlacement(CView* pView);

  // The archive of the form as bytes.
  CByteArray& StoreArchive(CByteArray& out);
  // Replaces the form by the archive bytes; FALSE (form left empty) when
  // they do not hold a whole form, reported as a failed open of the file
  // lpszReportPath when one is given (with bStored, of the stored form it
  // names).
  BOOL LoadArchive(const BYTE* pData, size_t nLength, LPCTSTR lpszReportPath = nullptr, BOOL bStored = FALSE);

  // XML form file. The description is built whole, but FALSE tells that a
  // join or sort naming no column was left out of it: such a description
  // must not be stored (CheckBeforeStore refuses the form before).
  BOOL BuildFormXml(LPCTSTR lpszOwner, LPCTSTR lpszName, LPCTSTR lpszRemarks, LONG bShare, CXmlDocument* pDoc);
  BOOL WriteDeveloperData(CXmlDocument* pDoc);
  // Loads the form an XML form file carries; every failure is reported (a
  // file without designer data as written by earlier versions with
  // lpszNoDesignerData).
  BOOL LoadXmlFormFile(LPCTSTR lpszPathName, LPCTSTR lpszNoDesignerData);

  // OWNER.TABLE.COLUMN of a column of the panel's tables, each name in
  // canonical quoting (but on servers of type 15); for a later use of a
  // table (a self-join) its correlation name stands for OWNER.TABLE
  // ("T2.COLUMN"). Also whether the column's values are written without
  // quotes (numeric and LOB columns). FALSE when the table or column is
  // not there.
  BOOL GetColumnRefText(const CColumnBinding& binding, CString& strText, BOOL& bNumeric) const;
  // The joins and sorts that name no column of the panel's tables (no
  // reference by GetColumnRefText), one line each naming the condition by
  // its place and its sides ("?" for what the form lacks); empty when every
  // condition names its columns. A column of a table whose columns the
  // form does not know counts as named, as a control's binding does.
  CString DescribeBrokenConditions() const;
  // The controls bound to a column the panel's tables do not have (a data
  // control's binding, a LOB launch's column), one line each naming the
  // control and the table ("?" for the column); empty when there are none.
  CString DescribeBrokenBindings() const;

  // Builders of the XML form file's nested elements; an object without a
  // control descriptor gets nothing from them.
  void WriteRulesXml(CXmlElement* pParent, const CRuleGroup* pGroup);
  void WriteListValuesXml(CObject* pOb, CXmlElement* pList);
  void GetSelectStatement(CObject* pOb, CString& strStatement);
  void WriteContentControlsXml(CObject* pOb, CXmlElement* pContent);
  void WriteDefaultResultXml(CObject* pOb, CXmlElement* pDefault);
  void WriteGridColumnsXml(CObject* pOb, CXmlElement* pGridFormat);
  void WriteButtonActionXml(CXmlElement* pParent, const CActionBtnAttributes* pAction);
  static WORD GetActionNumber(const CActionBtnAttributes& action);
  static BOOL GetActionStrings(const CActionBtnAttributes& action, CStringArray& strings);
  void WriteRefreshControlsXml(const CActionBtnAttributes& action, CXmlElement* pRefresh);
  void WriteCheckBoxXml(CObject* pOb, CXmlElement* pControl);

  // Readers of an object's attribute record, through its control
  // descriptor; outputs stay empty (or 0) for other objects or kinds.
  const CColumnBinding* GetControlColumnBinding(CObject* pOb) const;
  BOOL GetValueSource(CObject* pOb, CString& strSource) const;
  LONG GetRefreshFrequency(CObject* pOb) const;
  LONG GetBoundColumnNumber(CObject* pOb) const;
  void GetControlDefaultValue(CObject* pOb, CString& strValue) const;
  void GetIgnoreFlags(CObject* pOb, LONG& bSelect, LONG& bUpdateWhere, LONG& bUpdateSet, LONG& bInsert) const;
  void GetReplacementValues(CObject* pOb, CStringArray& actions, CStringArray& kinds, CStringArray& texts) const;
  void GetHexFormat(CObject* pOb, CString& strHex, CString& strLowerCase, CString& strRestrictLength) const;
  void GetNumberFormat(CObject* pOb, CString& strDecimals, CString& strSeparator, CString& strNegative,
                       CString& strCurrency, CString& strCurrencyPos, CString& strCurrencySymbol,
                       CString& strPercentage, CString& strScientific) const;

  // IRuleOwner
  CPanelAttributes* GetPanel() override { return m_pPanel.get(); }
  // The form's rules see the form through the document: names, descriptors
  // and data kinds of its objects, no values and no search texts.
  IRuleView* GetRuleView() override;
  // IFormObjects over the form objects: names are their codes, control ids
  // those of their descriptors.
  BOOL HasObjectNamed(const CString& strName) const override;
  BOOL GetObjectName(int nControlId, CString& strName) const override;
  BOOL SetObjectName(int nControlId, const CString& strName) override;
  BOOL GetValueText(int nControlId, CString& strText) const override;
  void ReportRefusedValue(int, const CString&) override {}
  // The object's caption text (a button's caption).
  BOOL GetObjectText(int nControlId, CString& strText) const override;
  BOOL SetObjectText(int nControlId, const CString& strText) override;

  // Run before every save while the document keeps the object list (the
  // designer view takes them over): the next control id becomes the
  // highest id plus one, and every descriptor that repeats an earlier
  // object's id takes new ids from it until it no longer repeats.
  void MakeControlIdsUnique();
  // The names two or more objects share as the user program finds a
  // control (in any letter case), each double-quoted; empty when none.
  CString RepeatedControlNames();
  // TRUE when no two objects share a name; otherwise shows the repeated
  // names and returns FALSE.
  BOOL CheckUniqueNames();
  // A form opened in a window that holds repeated names says so (it is
  // not stored until they are renamed).
  void ReportRepeatedNames();
  // Before the form is stored anywhere: ids made unique, then a form whose
  // names repeat or whose joins or sorts name no column of its tables is
  // refused with a message (nothing written): stored, such a join or sort
  // would be missing from the description and refused by the user program.
  BOOL CheckBeforeStore();

  // The form object whose descriptor has the control id, or null.
  CCorvelOb* FindObjectByCtrlId(int nControlId) const;

  // Save and Save As start in "Options"/"WorkingDirectory" and leave the
  // saved form's folder there.
  afx_msg void OnFileSave();
  afx_msg void OnFileSaveAs();
  // Asks for owner, name, remarks and sharing, then stores the form in the
  // catalog of its server.
  afx_msg void OnFileSaveOnServer();
  afx_msg void OnUpdateFileSaveOnServer(CCmdUI* pCmdUI);
  // Publishes the form, after storing it on the server when it has no
  // catalog name yet.
  afx_msg void OnFormGenerateHtml();

private:
  void DeleteControlMap();
  // Old-format forms (VyrDocOldFormat.cpp): a file, after asking whether to
  // convert it, and rows of the server catalog; FALSE when not converted
  // (a file that cannot be read whole is reported).
  BOOL OpenOldFormDocument(LPCTSTR lpszPathName);
  BOOL LoadOldFormRows(const CByteArray& data);
  void RunInWorkingDirectory(void (CCorvelDoc::*pfnSave)());
  // The catalog part of a save under the names given (normalised there);
  // the panel takes them only when the form was stored.
  BOOL StoreOnServer(const CString& strOwner, const CString& strName, const CString& strRemarks, BOOL bShare);
  BOOL StoreUnderPanelNames();

  std::unique_ptr<CPanelAttributes> m_pPanel;
  std::unique_ptr<CRuleGroup> m_pRules;
  CMapStringToOb m_controlMap;
  LONG m_nNextControlId = 0;
  LONG m_nImport[3] = {0, 0, 0};  // placed so far: row, right-most and bottom-most edge
  CString m_strServerTitle;
  BOOL m_bServerForm = FALSE;
  std::unique_ptr<IRuleView> m_pRuleView;  // made on first use
  DECLARE_MESSAGE_MAP()
};

// The slash escapes of server form paths: encoding turns "\" into
// "&slash;" and then "/" into "&bslash;"; decoding reverses both.
void EscapeSlashes(CString& strText, BOOL bDecode);
// Replaces every occurrence, left to right, continuing after each
// replacement.
void ReplaceString(CString& strText, LPCTSTR lpszFind, LPCTSTR lpszReplace);
