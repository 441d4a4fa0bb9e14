// CFseDefinition: everything a generated table-editing form needs (server
// and table, layout, columns, buttons, row conditions, options of its grid),
// and its XML document with the root FSEFORM, the content of a .fse file
// and of a full-screen-edit form in the server catalog. The document reader
// and writer are plain functions over the record so that the fuzz target
// and the tests reach them without a view; the form view wraps the writer
// with the names it takes from the open form.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "afx/Array.h"
#include "afx/Coll.h"
#include "afx/String.h"
#include "formmodel/ColumnLayout.h"
#include "formmodel/FilterCondition.h"
#include "win32/WinTypes.h"

class CXmlDocument;

// The keyword and operator captions the document carries in English; the
// user program's application answers them. Without one, texts stay as
// they are and every operator caption is code 28 (other).
class IFseKeywords {
public:
  virtual ~IFseKeywords() = default;
  virtual void LocalizeKeyword(CString& text) const = 0;
  virtual void DelocalizeKeyword(CString& text) const = 0;
  virtual BOOL GetOperatorName(CString& out, int code) const = 0;
  virtual BOOL LocalizeOperatorName(CString& text) const = 0;
};
// The keywords the reader and writer use when none are given.
void SetFseKeywords(const IFseKeywords* pKeywords);
const IFseKeywords* GetFseKeywords();
// The application's keyword maps (defined with the form builder).
const IFseKeywords* AppFseKeywords();

// The filter operator code of a localized condition caption (28 when the
// caption names no known operator).
SHORT OperatorCodeFromCaption(const CString& strCaption, const IFseKeywords* pKeywords);

// Texts are UTF-8 throughout, so the conversion a document's texts once
// needed into the active code page leaves them as they are.
void ConvertUtf8ToAnsi(CString& text);

class CFseDefinition {
public:
  CFseDefinition();
  ~CFseDefinition();
  CFseDefinition(const CFseDefinition&) = delete;
  CFseDefinition& operator=(const CFseDefinition&) = delete;

  // Fills the record from a FSEFORM document (UTF-8, or UTF-16 with a byte
  // order mark). FALSE when the bytes do not parse or an element that every
  // document holds is missing or unusable (then the record is unspecified).
  BOOL ReadXml(const CByteArray& bytes, const IFseKeywords* pKeywords = nullptr);

  // A default column layout for each column: heading = column name.
  void AddDefaultLayouts(const CStringArray& columns);

  CStringArray m_buttonCaptions;
  CStringArray m_columnNames;
  CStringArray m_keyColumnNames;
  CString m_strDataView;  // "FormLayout", "TableLayout", "GridLayout"
  LONG m_nObjectLevel = 0;
  CString m_strRowConditions;  // WHERE ... or empty
  CString m_strOrders;         // ORDER BY ... or empty
  CString m_strSelectionTail;  // " " conditions " " orders
  LONG m_nRowLimit = 0;
  BOOL m_bFormLayout = TRUE;
  BOOL m_bGridLayout = FALSE;
  BOOL m_bReadOnly = FALSE;
  SHORT m_nCommitScope = 2;
  CString m_strServer;
  CString m_strFormOwner;
  CString m_strFormName;
  CString m_strTableOwner;
  CString m_strTableName;
  CString m_strRemarks;
  BOOL m_bRestricted = FALSE;
  BOOL m_bGridShown = TRUE;
  LOGFONT m_columnFont{};
  LOGFONT m_itemFont{};
  LONG m_nRowHeader = 1;  // 0 none, 1 plain, 2 row numbers
  LONG m_nLocking = 0;    // 0 none, 1 share, 2 exclusive
  BOOL m_bPkUpdates = TRUE;
  BOOL m_bTypeReplace = FALSE;
  BOOL m_bRestrictInput = FALSE;
  BOOL m_bResetFormulas = TRUE;
  // The list or grid columns' layouts; a grid layout hands them to its
  // grid's record.
  std::unique_ptr<std::vector<CColumnLayout>> m_pColumnLayouts;
  std::vector<CFilterCondition> m_filterConditions;
  CStringArray m_formulaCells;  // per row: one value, then one expression, per column
  CStringArray m_variableNames;
  CStringArray m_variableValues;
  BOOL m_bShowMatchingOnly = TRUE;
  // The grid's thirteen display values, in the record's order: display
  // option, allow hints, edit border, smart align, item text, window,
  // locked-rows, matched-rows, formulas, column-header text and back
  // colours, enhanced headers, 3-D look.
  enum DisplayValue {
    kDisplayOption, kAllowHints, kEditBorder, kSmartAlign, kItemTextColor, kWindowColor, kLockedRowsColor,
    kMatchedRowsColor, kFormulasColor, kColumnHeaderTextColor, kColumnHeaderBackColor, kEnhancedHeaders,
    kThreeDLook, kDisplayValueCount
  };
  LONG m_displayValues[kDisplayValueCount] = {};
  LONG m_nPushStyle = 0;
  CString m_strFormTitle;
  LOGFONT m_formTitleFont{};
  COLORREF m_crFormTitle = 0;
  BOOL m_bEnhancedStatusBar = FALSE;
  BOOL m_bDrawStripe = FALSE;
  BOOL m_bAllowEdit = FALSE;
  COLORREF m_crGridLines = 0;
  BOOL m_bDataForm = FALSE;
};

// ReadXml, with 33168 said when the bytes are no full-screen-edit form, or,
// for the bytes of a file, that the file named is damaged or no form.
BOOL ReadFseReporting(CFseDefinition& definition, const CByteArray& bytes, LPCTSTR lpszPathName = nullptr);

// What the writer takes from the open form besides the record: the view's
// server, the primary table and the view's data view text (" " conditions
// " " orders).
struct FseFormSource {
  CString server;
  CString tableOwner;
  CString tableName;
  CString dataViewText;
};

// Appends FSEFORM under the root of the (empty) document. Sets the object
// level to 4. step is called once per column written.
BOOL WriteFseDocument(CFseDefinition& definition, const FseFormSource& source, CXmlDocument& document,
                      const IFseKeywords* pKeywords = nullptr, const std::function<void()>& step = {});
// The document as the bytes of a file or a catalog row (UTF-8).
BOOL WriteFseBytes(CFseDefinition& definition, const FseFormSource& source, CByteArray& bytes,
                   const IFseKeywords* pKeywords = nullptr, const std::function<void()>& step = {});
