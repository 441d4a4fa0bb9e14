// CRuleLookup: the values that only the database can give a rule: the
// rows of a SELECT (or CALL) written into a rule, the existing values of a
// column, and operands written as SQL expressions that the server
// evaluates ("SELECT DISTINCT %s FROM %s" on the form's primary table).
// Also the typed comparison of two values and the padding of two texts.
#pragma once

#include "afx/Coll.h"
#include "afx/String.h"
#include "com/OleAuto.h"

class CRuleOb;
class IAConnection;
class IRuleView;

class CRuleLookup {
public:
  // "SELECT DISTINCT e1,e2,... FROM owner.table" on the primary table of
  // the rule's form; FALSE (and sql empty) without expressions or table.
  static BOOL BuildDistinctSelect(const CRuleOb& rule, const CStringArray& expressions, CString& strSql,
                                  IRuleView* pView = nullptr);

  // Runs the statement and appends the text of every column of every row
  // (of the first column only with bFirstColumnOnly) to values. The rule,
  // when given, runs its bound section of its own form's package instead
  // of the text when it has one and the form names a package; references
  // to form controls are bound through the view. FALSE when any step failed: values are then left as
  // they were and strFailure holds the component's message, or is empty
  // when the message was already shown. The statement is released on
  // every path; a lost connection (33057) is rolled back.
  static BOOL Run(IAConnection& connection, const CString& strSql, CStringArray& values, const CRuleOb* pRule,
                  IRuleView* pView, CString& strFailure, BOOL bFirstColumnOnly = FALSE);
  // Run, showing a failure's message in a message box.
  static BOOL RunAndReport(IAConnection* pConnection, const CString& strSql, CStringArray& values,
                           const CRuleOb* pRule, IRuleView* pView, BOOL bFirstColumnOnly = FALSE);

  // Appends blanks to the shorter text until both have the same length.
  static void PadToSameLength(CString& a, CString& b);
  // The text of a fetched value ("" for NULL or a value without text).
  static CString VariantText(const VARIANT& value);

  static constexpr const char* kProductConsistencyToken = "3938973228655021";
};

// -1, 0 or 1 for two values of a's type: integers of every width and sign,
// booleans, floats, dates and texts (by code point); any other type
// compares as equal.
int CompareVariants(const VARIANT& a, const VARIANT& b);
// -1, 0 or 1 for two plain number texts ("-12.50", "1.5E3") compared as
// numbers without a trip through a double when they have no exponent.
int CompareDecimalTexts(const CString& a, const CString& b);
