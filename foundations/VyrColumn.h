// CVyrColumn: one form control's binding to a table column in the user
// program, and everything the form view needs to move that control's value
// between the screen, the SQL it generates and the database: the column's
// identity and SQL type, the current value (a VARIANT the column owns) with
// its texts, the two SQL literals the engine splices into statements (the
// edited value's for SET and VALUES lists, the fetched value's for
// old-value predicates), display formatting by the control's number
// settings, the large-object state and its launch through a temporary file
// and the desktop, links to controls of other forms that follow the value,
// and the control's formula.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "afx/Array.h"
#include "afx/Object.h"
#include "afx/String.h"
#include "afx/Time.h"
#include "com/OleVariant.h"
#include "foundations/ExprEvaluator.h"
#include "foundations/SqlDate.h"
#include "foundations/VyrColumnHost.h"
#include "kolt/KoltRowBlockReader.h"
#include "win32/LocaleFormat.h"

// String ids of the texts the column uses; the texts are also built in, for
// a program whose tables lack them.
enum : UINT {
  IDS_VYRCOL_CURRENT_DATE = 33070,           // "CURRENT DATE"
  IDS_VYRCOL_CURRENT_TIME = 33074,           // "CURRENT TIME"
  IDS_VYRCOL_LAUNCH_FAILED = 33030,          // "...%1"
  IDS_VYRCOL_EDIT_LOB_DONE = 33209,
  IDS_VYRCOL_EXPR_MISSING_QUOTE = 33325,
  IDS_VYRCOL_EXPR_UNBALANCED = 33321,
  IDS_VYRCOL_EXPR_INVALID_CHAR = 33296,
  IDS_VYRCOL_EXPR_EMPTY = 33287,
  IDS_VYRCOL_EXPR_INTERNAL = 33293,
  IDS_VYRCOL_EXPR_SYNTAX = 33331,
  // New texts of the launch checks (ids of this program's own range).
  IDS_VYRCOL_LOB_BAD_TYPE = 33950,           // "%1" is the refused type
  IDS_VYRCOL_LOB_EXECUTABLE = 33951,         // "%1" is the file
};

// The string with this id from the program's string tables.
CString VyrColumnString(UINT nId);

// out := quote + in with every byte equal to quote doubled + quote. Bytes
// are taken one by one, so malformed UTF-8 cannot hide a quote.
void QuoteSqlString(CString& out, const CString& in, char quote);

class CVyrColumn : public CObject {
  DECLARE_DYNAMIC(CVyrColumn)
public:
  // LOB states.
  enum { lobNone = 0, lobLocator = 1, lobFile = 2, lobMappedByControl = 3, lobMappedByLists = 4 };

  // host answers the options (NULL texts) for operations that take no view;
  // without one the defaults "-" and "" are used.
  explicit CVyrColumn(IVyrColumnHost* pHost = nullptr);
  ~CVyrColumn() override;
  CVyrColumn(const CVyrColumn&) = delete;
  CVyrColumn& operator=(const CVyrColumn&) = delete;

  void SetHost(IVyrColumnHost* pHost) { m_pHost = pHost; }
  IVyrColumnHost* GetHost() const { return m_pHost; }

  // ---- plain fields ----
  int GetObjectId() const { return m_nCtrlId; }
  void SetObjectId(int nId) { m_nCtrlId = nId; }
  const CString& GetOwner() const { return m_strOwner; }
  void SetOwner(const CString& s) { m_strOwner = s; }
  const CString& GetTableName() const { return m_strTable; }
  void SetTableName(const CString& s) { m_strTable = s; }
  short GetColumnIndex() const { return m_nColumnIndex; }
  void SetColumnIndex(short n) { m_nColumnIndex = n; }
  // The position of the column's table in the form's table list: a form
  // may use one table twice (joined to itself), and only the position
  // tells the two uses apart.
  int GetTableIndex() const { return m_nTableIndex; }
  void SetTableIndex(int n) { m_nTableIndex = n; }
  const CString& GetColumnName() const { return m_strColumn; }
  void SetColumnName(const CString& s) { m_strColumn = s; }
  const VARIANT& GetValue() const { return m_value; }
  const CString& GetValueText() const { return m_strValueText; }
  const CString& GetEditText() const { return m_strEditText; }
  const CString& GetEditLiteral() const { return m_strEditLiteral; }
  const CString& GetOriginalLiteral() const { return m_strOldLiteral; }
  BOOL HasValue() const { return m_bHasValue; }
  BOOL IsQuoted() const { return m_bQuoted; }
  void SetQuoted(BOOL b) { m_bQuoted = b; }
  short GetSqlType() const { return m_nSqlType; }
  char GetQuoteChar() const { return m_chQuote; }
  void SetQuoteChar(char ch) { m_chQuote = ch; }
  char GetDecimalChar() const { return m_chDecimal; }
  void SetDecimalChar(char ch) { m_chDecimal = ch; }
  BOOL IsBound() const { return m_bBound; }
  void SetBound(BOOL b) { m_bBound = b; }
  const CString& GetSearchText() const { return m_strSearchText; }
  void SetSearchText(const CString& s) { m_strSearchText = s; }
  int GetLobState() const { return m_nLobState; }
  const CTime& GetFileTime() const { return m_tmLobFile; }
  void SetFileTime(const CTime& t) { m_tmLobFile = t; }
  const CString& GetLobExtension() const { return m_strLobExtension; }
  void SetLobExtension(const CString& s) { m_strLobExtension = s; }
  BOOL GetLobMapping() const { return m_bLobMapping; }
  void SetLobMapping(BOOL b) { m_bLobMapping = b; }
  void SetLobMappingLists(const CStringArray& values, const CStringArray& extensions);
  const CStringArray& GetLobMappingValues() const { return m_arrMappingValues; }
  const CStringArray& GetLobMappingExtensions() const { return m_arrMappingExtensions; }
  BOOL IsNewFile() const { return m_bNewFile; }
  const CString& GetSearchParameter() const { return m_strSearchParameter; }
  void SetSearchParameter(const CString& s) { m_strSearchParameter = s; }
  BOOL IsSpecialRegister() const { return m_bSpecialRegister; }
  short GetLongDataLobType() const { return m_nLongDataLobType; }
  BOOL IsBinary() const { return m_bBinary; }
  void SetBinary(BOOL b) { m_bBinary = b; }
  int GetMaxLength() const { return m_nMaxLength; }
  void SetMaxLength(int n) { m_nMaxLength = n; }
  // The column belongs to a button whose action is "LOB".
  BOOL IsLobButton() const { return m_bLobButton; }
  void SetLobButton(BOOL b) { m_bLobButton = b; }

  // ---- identity and type ----
  void GetQualifiedName(CString& out) const;
  // Stores the type; quoted follows it.
  void SetSqlType(short nType);
  // Stores kind for a LONG VARCHAR column (456, 457), else -1; returns the
  // type without its nullable bit.
  short SetLongDataLobType(short nKind);
  BOOL IsLob() const;
  // A LOB type, or a LONG VARCHAR handled as a LOB.
  BOOL IsLobLike() const;
  void SetLobState(int nState);
  // TRUE when the LOB file time recorded at launch is earlier than t.
  BOOL IsFileModified(const CTime& t) const;

  // ---- values ----
  // A text accepted as the value; the EnterNullAs text means NULL.
  void SetValueText(const CString& text);
  // A fetched value, copied (the caller keeps its own).
  void SetValue(const VARIANT& value, BOOL bNormalize);
  // Forgets the row's value and its texts; the last search's parameter
  // stays with the search.
  void ClearValue();
  // Copies identity, value and texts of other (not links, formula or LOB
  // launch state).
  void CopyValueFrom(const CVyrColumn& other);
  // The texts typed of other; the value stays.
  void CopyEditFrom(const CVyrColumn& other);
  // The text the user typed, and its literal.
  void SetEditText(LPCTSTR text) { SetEditText(CString(text)); }
  // Whole, NULs included: bit data decoded from hexadecimal digits.
  void SetEditText(const CString& text);
  // The text between the quotes of a literal, quotes taken in pairs.
  static void UnquoteLiteral(CString& out, const CString& in, char quote);
  // The plain text of a value; also resets the LOB state.
  CString VariantToText(const VARIANT& v);
  // The value as its control shows it.
  CString GetDisplayText(IVyrColumnHost* pView);
  // What GetDisplayText would show after SetValue(value), the column left
  // as it is; fmt is the control's number format (GetNumberFormat).
  CString GetFetchedDisplayText(const VARIANT& value, const CColumnNumberFormat& fmt, IVyrColumnHost* pView) const;

  // A control's number format turned into the locale service's once: the
  // texts the column shows for numbers.
  class CNumberTextFormat {
  public:
    explicit CNumberTextFormat(const CColumnNumberFormat& fmt);
    // Formats a number text in place (left as it is where the locale
    // service refuses it).
    void Apply(CString& text) const;
    // What Apply gives for a text of digits, "-" and "." only (no NUL, no
    // separator of the locale's to replace), formatted into out; FALSE for
    // any other text, which Apply takes in place.
    bool FormatText(std::string_view text, CString& out) const;
    // What Apply gives for the digits of value, written from the value.
    void FormatInteger(long long value, CString& out) const;

  private:
    std::string m_strDecimal;  // the locale's separator, when it is not "."
    bool m_bDecimalInNumbers = false;
    CLocaleNumberFormat m_format;
    BOOL m_bPercent = FALSE;
    mutable std::string m_strFormatted;
  };

  // What GetFetchedDisplayText shows for each of many values of this
  // column (a row list fills ten thousand rows), its number and date
  // formats made once. The column and the view must outlive it.
  class CFetchedTextFormat {
  public:
    CFetchedTextFormat(const CVyrColumn& column, const CColumnNumberFormat& fmt, IVyrColumnHost* pView);
    // The text of the value a component's cell carries (as its Value
    // would answer it).
    void Format(const KoltCell& cell, CString& out);

  private:
    void FormatInGeneral(const KoltCell& cell, CString& out);

    const CVyrColumn& m_column;
    CColumnNumberFormat m_fmt;
    IVyrColumnHost* m_pView;
    int m_nBase;
    CNumberTextFormat m_number;
    std::optional<CSqlDate::CLocalFormat> m_date;
    CString m_strShown;
    COleVariant m_value;
  };
  // Formats a number text in place by the control's number format.
  void FormatNumberText(IVyrColumnHost* pView, CString& text);
  // Upper-case hexadecimal digits of data, two per byte; an odd count ends
  // with the high nibble of the last byte.
  static void HexEncode(CString& out, const void* pData, int nDigits);

  // ---- large objects ----
  BOOL GetLobPlaceholder(CString& out) const;
  BOOL LaunchLob(IVyrColumnHost* pView);
  void EditLobInApplication(IVyrColumnHost* pView);

  // ---- links to controls of other forms ----
  void AddLinkedControl(CObject* pControl, IVyrColumnHost* pView, const CString& sourceQualifier,
                        const CString& targetQualifier);
  CObject* GetLinkedControl(int i, IVyrColumnHost*& pView, CString& sourceQualifier, CString& targetQualifier) const;
  IVyrColumnHost* GetLinkedView(int i) const;
  void RemoveLinkedControl(int i);
  int GetLinkedControlCount() const { return int(m_links.size()); }

  // ---- formula ----
  BOOL SetFormula(IVyrColumnHost* pView, const CString& expression);
  int ClearFormula();
  void GetFormulaText(CString& out) const { m_formula.GetExpression(out); }
  void GetFormulaResultText(CString& out) const;
  // FALSE when the formula of this column, directly or through the
  // formulas of the controls it names, reaches the column target, or names
  // a control that is missing. Names are the columns the view finds by them.
  BOOL CheckFormulaReferences(IVyrColumnHost* pView, const CVyrColumn* pTarget);
  CExprEvaluator& GetFormula() { return m_formula; }

  // The special-register captions (string 33070 and 33074).
  static CString GetCurrentDateCaption();
  static CString GetCurrentTimeCaption();

private:
  // Formats a number text in place by a number format already asked for.
  static void FormatNumberText(const CColumnNumberFormat& fmt, CString& text);
  struct Link {
    CObject* pControl;
    IVyrColumnHost* pView;
    CString strSource;
    CString strTarget;
  };

  const CString& EnterNullAs() const;
  BOOL IsNullValue() const;
  void DeriveValueTexts(BOOL bNormalize);
  static CString PlainText(const VARIANT& v, const CString& enterNullAs);
  CString DisplayTextOf(const VARIANT& value, BOOL bSpecialRegister, const CColumnNumberFormat& fmt,
                        IVyrColumnHost* pView) const;
  BOOL CheckFormulaReferences(IVyrColumnHost* pView, const CVyrColumn* pTarget,
                              std::set<const CVyrColumn*>& visited);
  // Gives the file its extension; FALSE (nothing renamed) when the type is
  // refused. bMoved tells whether the file was renamed to carry it; the new
  // name is handed to the view for deletion.
  BOOL ApplyLobExtension(IVyrColumnHost* pView, const CString& key, CString& file, BOOL& bMoved);
  // Opens the file with the desktop; bRecordTime takes its time as the
  // value's unedited time.
  BOOL OpenLobFile(IVyrColumnHost* pView, const CString& file, const CString& confirmedType, BOOL bRecordTime);

  IVyrColumnHost* m_pHost = nullptr;
  CExprEvaluator m_formula;
  int m_nCtrlId = 0;
  CString m_strTable;
  CString m_strOwner;
  short m_nColumnIndex = 0;
  int m_nTableIndex = -1;
  CString m_strColumn;
  COleVariant m_value;
  CString m_strValueText;
  CString m_strEditText;
  CString m_strEditLiteral;
  CString m_strOldLiteral;
  CString m_strLobExtension;
  BOOL m_bHasValue = FALSE;
  BOOL m_bQuoted = FALSE;
  short m_nSqlType = -1000;
  char m_chQuote = '\'';
  char m_chDecimal = '.';
  BOOL m_bBound = FALSE;
  CString m_strSearchText;
  int m_nLobState = lobNone;
  CTime m_tmLobFile;
  BOOL m_bLobMapping = FALSE;
  BOOL m_bNewFile = FALSE;
  std::vector<Link> m_links;
  CStringArray m_arrMappingValues;
  CStringArray m_arrMappingExtensions;
  CString m_strSearchParameter;
  BOOL m_bSpecialRegister = FALSE;
  short m_nLongDataLobType = -1;
  BOOL m_bBinary = FALSE;
  int m_nMaxLength = 0;
  BOOL m_bLobButton = FALSE;
};
