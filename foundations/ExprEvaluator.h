// CExprEvaluator: the formulas of form controls and grid cells, e.g.
// [PRICE]*[QTY]*1.05 or SUBSTR([NAME],0,3). A formula's text is checked and
// cleaned (SetExpression), cut into a flat token list in which every token
// carries a nesting level (Compile: parentheses, argument lists and the
// tighter operators raise what they bind), its variables are bound, and the
// list is evaluated over integer, double, decimal and string values
// (Evaluate). Every outcome is an integer code; nothing throws out of it.
//
// Precedence, tightest first: ^, then * and /, then + and -, then the
// comparisons = <> < > <= >=; operators of one class group from the left
// (2^3^2 is 64). Integer arithmetic that leaves the 32-bit range continues
// as double instead of wrapping.
#pragma once

#include <vector>

#include "afx/String.h"
#include "foundations/ExprValue.h"
#include "foundations/ExprVariable.h"

class CExprEvaluator {
public:
  // Results of SetExpression (the text state).
  enum TextState { textAccepted = 0, textMissingQuote = 1, textUnbalanced = 2, textInvalidChar = 3, textEmpty = 4, textFailure = 5 };
  // Results of Compile.
  enum CompileResult { compileOk = 0, compileSyntax = 1, compileBadOperator = 2, compileFailure = 3 };
  // Results of Evaluate below 1 (1 to 4 are the result's CExprValue type).
  enum EvalResult {
    evalNotEvaluated = 0,
    evalUnboundVariable = -1,
    evalTypeMismatch = -2,
    evalStringOperands = -3,
    evalArgumentCount = -4,
    evalDivideByZero = -6,  // an integer dividend divided by zero
    evalDomain = -7,
    evalInfinite = -8,
    evalNotANumber = -9,
    evalDecimalError = -10,  // the decimal library failed (overflow beyond 64 digits, division by zero)
    evalException = -11,
  };
  // Number modes (SetOption).
  enum { modeDecimalFractions = 0, modeDoubleFractions = 2 };

  // Limits that keep hostile or runaway input from exhausting the stack or
  // the clock; Compile answers compileFailure beyond them.
  static constexpr int kMaxNesting = 100;   // parentheses and function calls inside each other
  static constexpr int kMaxTokens = 4096;

  CExprEvaluator();
  CExprEvaluator(const CExprEvaluator& other);
  virtual ~CExprEvaluator();
  virtual CExprEvaluator& operator=(const CExprEvaluator& other);

  virtual void SetOption(int mode) { m_nNumberMode = mode; }
  virtual int GetOption() const { return m_nNumberMode; }
  // Checks, cleans and stores a new text; returns the new TextState.
  virtual int SetExpression(const CString& text);
  // Stores text unchecked (state accepted, not compiled); returns 0.
  virtual int SetText(const CString& text);
  virtual void GetExpression(CString& out) const { out = m_strExpression; }
  // Returns a CompileResult.
  virtual int Compile();
  // Returns the result type (1 integer, 2 double, 3 decimal, 4 string) or an
  // EvalResult; for evalUnboundVariable the variable's index goes to
  // *pBadVariable.
  virtual int Evaluate(WORD* pBadVariable = nullptr);
  virtual int GetResultType() const { return int(m_result.GetType()); }
  virtual BOOL GetVariableName(WORD index, CString& name) const;
  // Exact, case-sensitive match; when there is none *pIndex is the count.
  virtual BOOL FindVariable(const CString& name, WORD* pIndex) const;

  WORD GetVariableCount() const { return WORD(m_variables.size()); }
  // Binders: FALSE when index is no variable. They hold until the text is
  // set or compiled again.
  BOOL SetVariableInteger(int index, long value);
  BOOL SetVariableDouble(int index, double value);
  BOOL SetVariableString(int index, const CString& text);
  // A decimal from its text ("." as the point); FALSE, and the binding
  // unchanged, when the text is no number. Text values of character
  // columns are bound with SetVariableString.
  BOOL SetVariableDecimal(int index, const CString& text);
  BOOL SetVariableDecimal(int index, const CDecimal& value);
  // Renames variable index (a moved cell reference) and rewrites the
  // stored text to match.
  void RenameVariable(int index, const CString& name);

  // The result of the last successful evaluation when it has the asked
  // type; FALSE otherwise.
  BOOL GetResultInteger(long* pOut) const;
  BOOL GetResultDouble(double* pOut) const;
  BOOL GetResultString(CString& out) const;

  int GetTextState() const { return m_nTextState; }
  int GetCompileState() const { return m_nCompileState; }
  int GetEvaluationState() const { return m_nEvalState; }
  // The character that marks a fraction in number literals; the user's
  // locale decimal separator by default.
  char GetDecimalCharacter() const { return m_chDecimal; }
  void SetDecimalCharacter(char ch) { m_chDecimal = ch; }

private:
  struct Token {
    CExprVariable* rec;  // a variable's record is shared by its occurrences
    int level;           // kept per occurrence
  };
  struct Lexeme;
  struct EvalContext;

  void FreeTokens();
  CExprVariable* AddVariable(CExprVariable* rec, int level);
  void AppendToken(CExprVariable* rec, int level);
  int NextToken(const std::string& text, size_t& pos, Lexeme& out) const;
  int ScanNumber(const std::string& text, size_t& pos, std::string prefix, Lexeme& out) const;
  int Parse(const std::string& text, int level, bool argumentList, int depth);
  int RaisePrecedence();
  void ReplaceNameInText(const CString& oldText, const CString& newText);
  BOOL BindVariable(int index, CExprVariable*& rec) const;
  bool ResultReadable(UINT type) const;

  int EvaluateFrom(EvalContext& ctx, size_t& pos, int level, bool operand) const;
  int EvaluateToken(EvalContext& ctx, size_t& pos, const Token& tok) const;
  int ApplyOperator(EvalContext& ctx, UINT op) const;
  int ApplyFunction1(CExprValue& arg, UINT fn) const;
  int ApplyFunctionList(CExprValue& first, UINT fn) const;

  CString m_strExpression;
  std::vector<Token> m_tokens;
  std::vector<CExprVariable*> m_variables;
  int m_nTextState = textEmpty;
  int m_nCompileState = compileSyntax;
  int m_nEvalState = 0;
  char m_chDecimal = '.';
  int m_nNumberMode = modeDecimalFractions;
  CExprValue m_result;
};
