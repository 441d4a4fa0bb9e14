// Feeds arbitrary text to the formula evaluator (formulas come from form
// files and from what users type) and to the decimal parser. Nothing may
// crash or throw; a compiled formula evaluates to a result type or a code,
// and a copy of the evaluator gives the same answer.
// fuzz-links: foundations zolmar afx win32
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundations/ExprEvaluator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096)
    return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  for (int mode : {0, 2}) {
    CExprEvaluator e;
    e.SetOption(mode);
    if (e.SetExpression(CString(text)) != 0 || e.Compile() != 0)
      continue;
    for (WORD i = 0; i < e.GetVariableCount(); ++i) {
      switch (i % 4) {
      case 0: e.SetVariableInteger(i, long(i) - 2); break;
      case 1: e.SetVariableDouble(i, 0.5 * i); break;
      case 2: e.SetVariableString(i, "ab"); break;
      default: e.SetVariableDecimal(i, CString("1.25")); break;
      }
    }
    int code = e.Evaluate();
    if (code > 4 || code < -11)
      std::abort();
    CExprEvaluator copy(e);
    if (copy.Evaluate() != code && code != 1)  // RAND() may differ only in value
      std::abort();
  }
  try {
    CDecimal d;
    d.Set(text.c_str());
    CDecimal back(d.Format().GetString());
    if (back != d)
      std::abort();
  } catch (CDecimalException* e) {
    e->Delete();
  }
  return 0;
}
