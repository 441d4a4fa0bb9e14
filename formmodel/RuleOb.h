// CRuleOb: the common part of the nine validation-rule classes: the
// control the rule is about, its type (0..27, see the type table in
// RuleOb.cpp), the row operations it applies to, its message with help
// file and context, and the bound package section of its SELECT. It
// builds the texts that show the rule (list caption, default message,
// prompts, sentence and summary), stores its fields after the class's own
// (mark 30 before the static-section pair), and runs the check frame: an
// operation outside the mask holds at once, a failed rule is recorded.
#pragma once

#include "formmodel/RuleItem.h"

class CFormCtrl;
class CPanelAttributes;
class CTable;
class IAColumn;

class CRuleOb : public CRuleItem {
  DECLARE_DYNAMIC(CRuleOb)
public:
  // Rule types.
  enum Type {
    kSmallInt = 0, kInteger, kDecimal, kFloat, kDate, kTime, kTimestamp,
    kEqual = 7, kNotEqual, kGreater, kGreaterOrEqual, kLess, kLessOrEqual, kBetween,
    kContains = 14, kStartsWith, kEndsWith,
    kLengthEqual = 17, kLengthNotEqual, kLengthGreater, kLengthGreaterOrEqual, kLengthLess, kLengthLessOrEqual,
    kIsNull = 23, kIsNotNull, kSingleByte, kDoubleByte, kNoBlanks,
    kTypeCount = 28,
  };
  // The type table: a category (0 no parameter, 1 one value, 2 two
  // values, 3 a text pattern from a list or SELECT, 4 equality with a
  // list, SELECT or the column's values) and five string ids (list
  // caption, prompt, sentence, SELECT prompt, list prompt; 0 for none).
  struct TypeInfo {
    int nCategory;
    UINT nFirst, nPrompt, nSentence, nSelect, nList;
  };
  // Null for a type outside the table.
  static const TypeInfo* GetTypeInfo(int nType);

  ~CRuleOb() override = default;

  // The base fields, mark 30, the static flag and, when set, the section.
  // Classes with fields write theirs first and then call this.
  void Serialize(CArchive& ar) override;

  void SetOwner(IRuleOwner* pOwner) override { m_pOwner = pOwner; }
  IRuleOwner* GetOwner() const { return m_pOwner; }
  // The default message: the type's first text with the field name.
  void GetText(CString& strText) const override;
  BOOL AppliesTo(int nControlId) const override { return nControlId == m_nTargetId; }

  // A new rule of the same class and type with the class's fields.
  virtual CRuleOb* Clone() const = 0;

  void SetType(int nType) { m_nType = nType; }
  int GetType() const { return m_nType; }
  void SetTargetId(int nId) { m_nTargetId = nId; }
  int GetTargetId() const { return m_nTargetId; }
  // How the rules wizard joined the rule to its neighbour (0 and, 1 or).
  void SetConnector(int n) { m_nConnector = n; }
  int GetConnector() const { return m_nConnector; }
  void SetEditorValue(int n) { m_nConnector = n; }
  int GetEditorValue() const { return m_nConnector; }

  void SetOnInsert(BOOL b) { SetEventBit(kInsert, b); }
  BOOL IsOnInsert() const { return (m_nEventMask & kInsert) ? 1 : 0; }
  void SetOnUpdate(BOOL b) { SetEventBit(kUpdate, b); }
  BOOL IsOnUpdate() const { return (m_nEventMask & kUpdate) ? 1 : 0; }
  void SetOnSelect(BOOL b) { SetEventBit(kSelect, b); }
  BOOL IsOnSelect() const { return (m_nEventMask & kSelect) ? 1 : 0; }
  void SetOnDelete(BOOL b) { SetEventBit(kDelete, b); }
  BOOL IsOnDelete() const { return (m_nEventMask & kDelete) ? 1 : 0; }
  int GetEventMask() const { return m_nEventMask; }
  void SetEventMask(int nMask) { m_nEventMask = nMask; }

  // The message and whether it is the default message (compared exactly).
  void SetMessage(const char* pszText);
  void AssignMessage(const CString& strText) { m_strMessage = strText; }
  void SetDefaultMessage();
  const CString& GetMessage() const { return m_strMessage; }
  BOOL UsesDefaultMessage() const { return m_bDefaultMessage; }
  void SetUsesDefaultMessage(BOOL b) { m_bDefaultMessage = b; }
  void SetHelpFile(const CString& s) { m_strHelpFile = s; }
  const CString& GetHelpFile() const { return m_strHelpFile; }
  void SetHelpContext(int n) { m_nHelpContext = n; }
  int GetHelpContext() const { return m_nHelpContext; }
  // The rule's SELECT bound as a section of the form's static package.
  void SetStaticStatement(BOOL b) { m_bStaticStatement = b ? 1 : 0; }
  BOOL IsStaticStatement() const { return m_bStaticStatement != 0; }
  void SetSection(int n) { m_nSection = n; }
  int GetSection() const { return m_nSection; }

  // The name used for %1: the field name when set, else the name of the
  // target control on the form; "" when there is none.
  void SetFieldName(const CString& s) { m_strFieldName = s; }
  const CString& GetOwnFieldName() const { return m_strFieldName; }
  void GetFieldName(CString& strOut) const;
  void GetTargetName(CString& strOut) const { GetFieldName(strOut); }

  // The form the rule works on: pView when given, else the owner's view.
  IRuleView* GetView(IRuleView* pView = nullptr) const;
  CPanelAttributes* GetPanel() const;
  // The target's descriptor on the form, or null.
  CFormCtrl* GetTargetCtrl(IRuleView* pView = nullptr) const;
  // The panel table the target is bound to, or null.
  CTable* GetTargetTable(IRuleView* pView = nullptr) const;
  // The component's column of the target (a new wrapper the caller
  // deletes), or null.
  IAColumn* GetTargetColumn(IRuleView* pView = nullptr) const;
  // Its SQL type code; 0 when the target has no column.
  int GetTargetSqlType(IRuleView* pView = nullptr) const;
  // The target's table as SQL text of the form's server names it, "?"
  // when there is none.
  void GetTableName(CString& strOut, IRuleView* pView = nullptr) const;
  // A table of the rule's form as SQL text of the form's server names it.
  CString GetSqlTableName(const CTable& table, IRuleView* pView = nullptr) const;
  // Name of the target column, delimited where the form's server needs
  // it; "?" when there is none.
  void GetColumnName(CString& strOut, IRuleView* pView = nullptr) const;

  // Texts. The prompt, SELECT prompt and list prompt with the field name
  // ("" when the field name is empty or the type has no such text).
  void GetPromptText(CString& strOut) const;
  void GetLabelText(CString& strOut) const { GetPromptText(strOut); }
  void GetSelectPrompt(CString& strOut) const;
  void GetSelectLabel(CString& strOut) const { GetSelectPrompt(strOut); }
  void GetListPrompt(CString& strOut) const;
  void GetListLabel(CString& strOut) const { GetListPrompt(strOut); }
  // The designer's sentence: the type's sentence with its values and the
  // summary (operations and message).
  void GetRuleText(CString& strOut) const;
  // The user program's sentence: the sentence and the operations.
  void GetDescription(CString& strOut) const;
  // Appends the operations the rule applies to and its message.
  void GetSummary(CString& strText) const;
  // Appends the operations the rule applies to.
  void AppendEventsText(CString& strText) const;

  // The message box with the rule's message and help context; a help
  // file of the rule's own stands in for the application's meanwhile.
  void ShowMessage() const;

  // Rewrites a DATE, TIME or TIMESTAMP text (nullable bit ignored) in ISO
  // form; TRUE for other types. A text that is no real date or time gives
  // FALSE and, unless bQuiet, the rule's message says why.
  BOOL NormalizeDateTime(int nSqlType, CString& strText, BOOL bQuiet);
  // The reading NormalizeDateTime does, without a message: the one reader
  // of date and time operands for the rules wizard and the engine.
  static BOOL ReadDateTime(int nSqlType, CString& strText);

  // The names the rules wizard's pages use: the type, the name of the
  // control (the field name), the value prompt and the target's column (a
  // new wrapper the caller deletes, or null).
  int GetRuleType() const { return m_nType; }
  void GetControlName(CString& strOut) const { GetFieldName(strOut); }
  void GetValueLabel(CString& strOut) const { GetPromptText(strOut); }
  IAColumn* GetColumnObject(IRuleView* pView = nullptr) const { return GetTargetColumn(pView); }

  // The default messages of the classes with values end with one full
  // stop of the user's language.
  static constexpr const char* kFullStop = "。";
  // Texts of the program's string table.
  static CString LoadText(UINT nId);
  static CString FormatText(UINT nId, const char* psz1, const char* psz2 = nullptr, const char* psz3 = nullptr);

protected:
  // The name delimiter of the form's server (IRuleView::GetNameQuote), 0
  // for one that takes names as stored.
  int NameQuote(IRuleView* pView) const;

  CRuleOb(int nType, IRuleOwner* pOwner) : m_pOwner(pOwner), m_nType(nType) {}
  CRuleOb(const CRuleOb&) = default;
  CRuleOb& operator=(const CRuleOb&) = default;

  BOOL OnCheck(const CRuleCheck& check, CObArray& failures) override;
  // Hands the rule to the engine's check for its class.
  virtual BOOL Accept(IRuleChecker& checker, const CRuleCheck& check) = 0;
  // The sentence with %1 and the class's values; the base fills %1 only.
  virtual void FormatSentence(CString& strOut) const;
  // The first text with the field name, cut before its "..." and ending
  // with one blank, so that a value follows it as in the sentence.
  CString GetStem() const;

  void SetEventBit(int nBit, BOOL b) { m_nEventMask = b ? (m_nEventMask | nBit) : (m_nEventMask & ~nBit); }

  IRuleOwner* m_pOwner = nullptr;  // not owned
  LONG m_nTargetId = 0;
  LONG m_nType;
  LONG m_nConnector = 0;
  LONG m_nEventMask = kInsert | kUpdate | kSelect | kDelete;
  CString m_strMessage;
  mutable BOOL m_bDefaultMessage = TRUE;  // not stored
  CString m_strHelpFile;
  LONG m_nHelpContext = 0;
  CString m_strFieldName;
  LONG m_bStaticStatement = 0;
  LONG m_nSection = -1;

  friend CRuleOb* CloneRule(const CRuleOb& rule);
};

// A copy of the rule: its class's Clone, then owner, target, connector,
// events, message, help and static section. The copy and the source both
// count their message as default when it equals the source's default
// message. The field name is not copied.
CRuleOb* CloneRule(const CRuleOb& rule);
