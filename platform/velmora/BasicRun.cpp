// CBasicRun: a small recursive-descent evaluator over 64-bit integers that
// refuses overflow, division by zero and deep nesting instead of guessing.
#include "velmora/BasicRun.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <string>

namespace {
// Evaluates an expression in one pass over its text, without building a tree. TryEval gives the
// text and the server to a Parser, whose levels run from loosest to tightest binding: Compare,
// Sum, Product, Unary, Primary. Primary goes back to Compare for a parenthesis and asks
// CCorvelServer::FindVar for a name. A failure at one level returns false up through the callers,
// and Eval then answers with the fallback.
bool SameAscii(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

class Parser {
public:
  Parser(const char* s, CCorvelServer* server) : m_p(s), m_server(server) {}

  bool Run(long long* out) {
    if (!Compare(out, 0)) return false;
    Space();
    // Leftover text fails the whole expression: Compare takes one operator, so 1<2<3 stops at the
    // second < and is refused. The range test keeps TryEval's cast to long exact where long is
    // narrower than long long.
    return *m_p == '\0' && *out >= LONG_MIN && *out <= LONG_MAX;
  }

private:
  // Depth grows by one for each open parenthesis or sign, which bounds the recursion: a number
  // inside 64 parentheses evaluates, inside 65 it fails.
  static constexpr int kMaxDepth = 64;

  void Space() {
    while (*m_p == ' ' || *m_p == '\t' || *m_p == '\r' || *m_p == '\n') ++m_p;
  }
  bool Eat(const char* op) {
    Space();
    size_t n = std::strlen(op);
    if (std::strncmp(m_p, op, n) != 0) return false;
    m_p += n;
    return true;
  }

  bool Compare(long long* v, int depth) {
    if (!Sum(v, depth)) return false;
    // Longer operators come before their prefixes: were < tried first, 1<=2 would leave =2 for
    // Sum, which fails.
    static const char* const ops[] = {"<>", "!=", "<=", ">=", "==", "=", "<", ">"};
    for (const char* op : ops) {
      if (!Eat(op)) continue;
      long long r = 0;
      if (!Sum(&r, depth)) return false;
      std::string o(op);
      bool b = o == "<>" || o == "!=" ? *v != r
             : o == "<=" ? *v <= r
             : o == ">=" ? *v >= r
             : o == "=" || o == "==" ? *v == r
             : o == "<" ? *v < r
                        : *v > r;
      *v = b ? 1 : 0;
      return true;
    }
    return true;
  }

  bool Sum(long long* v, int depth) {
    if (!Product(v, depth)) return false;
    // Looping folds from the left: 10-3-2 becomes 7, then 5.
    for (;;) {
      bool add = Eat("+");
      if (!add && !Eat("-")) return true;
      long long r = 0;
      if (!Product(&r, depth)) return false;
      if (add ? __builtin_add_overflow(*v, r, v) : __builtin_sub_overflow(*v, r, v)) return false;
    }
  }

  bool Product(long long* v, int depth) {
    if (!Unary(v, depth)) return false;
    for (;;) {
      bool mul = Eat("*");
      if (!mul && !Eat("/")) return true;
      long long r = 0;
      if (!Unary(&r, depth)) return false;
      if (mul) {
        if (__builtin_mul_overflow(*v, r, v)) return false;
      } else {
        // LLONG_MIN / -1 is one more than LLONG_MAX and would be undefined. Other quotients
        // truncate toward zero, so 7/2*2 gives 6.
        if (r == 0 || (*v == LLONG_MIN && r == -1)) return false;
        *v /= r;
      }
    }
  }

  bool Unary(long long* v, int depth) {
    if (depth > kMaxDepth) return false;
    if (Eat("-")) {
      if (!Unary(v, depth + 1) || *v == LLONG_MIN) return false;
      *v = -*v;
      return true;
    }
    if (Eat("+")) return Unary(v, depth + 1);
    return Primary(v, depth + 1);
  }

  bool Primary(long long* v, int depth) {
    Space();
    if (*m_p == '(') {
      ++m_p;
      if (!Compare(v, depth)) return false;
      return Eat(")");
    }
    if (std::isdigit(static_cast<unsigned char>(*m_p))) {
      long long n = 0;
      while (std::isdigit(static_cast<unsigned char>(*m_p))) {
        // The sign is applied later by Unary, so 9223372036854775808 is refused even after a
        // minus.
        if (__builtin_mul_overflow(n, 10LL, &n) || __builtin_add_overflow(n, *m_p - '0', &n)) return false;
        ++m_p;
      }
      *v = n;
      return true;
    }
    if (std::isalpha(static_cast<unsigned char>(*m_p)) || *m_p == '_' || (static_cast<unsigned char>(*m_p) & 0x80)) {
      const char* start = m_p;
      while (std::isalnum(static_cast<unsigned char>(*m_p)) || *m_p == '_' || (static_cast<unsigned char>(*m_p) & 0x80))
        ++m_p;
      std::string name(start, size_t(m_p - start));
      // The literals are matched before the server is asked, so they hide variables of the same
      // name.
      if (SameAscii(name, "TRUE")) { *v = 1; return true; }
      if (SameAscii(name, "FALSE")) { *v = 0; return true; }
      CCorvelVar* var = m_server ? m_server->FindVar(name.c_str()) : nullptr;
      if (!var) return false;
      *v = var->m_lValue;
      return true;
    }
    return false;
  }

  const char* m_p;
  CCorvelServer* m_server;
};
}  // namespace

CCorvelVar* CCorvelServer::GetVar(long lValueId, long lLocalId) {
  auto& slot = m_vars[{lValueId, lLocalId}];
  if (!slot) slot = std::make_unique<CCorvelVar>();
  return slot.get();
}

CCorvelVar* CCorvelServer::FindVar(LPCTSTR lpszName) {
  if (!lpszName || !*lpszName) return nullptr;
  // Scans in key order, so of two variables with the same name the one with the lower value id,
  // then local id, wins.
  for (auto& [key, var] : m_vars)
    if (SameAscii(std::string(var->m_strName.GetString()), lpszName)) return var.get();
  return nullptr;
}

CCorvelVar* CCorvelServer::SetVarName(long lValueId, long lLocalId, LPCTSTR lpszName) {
  CCorvelVar* var = GetVar(lValueId, lLocalId);
  var->m_strName = lpszName ? lpszName : "";
  return var;
}

void CBasicRun::EqInit(LPCTSTR lpszExpr, int nFlags) {
  m_strExpr = lpszExpr ? lpszExpr : "";
  m_nFlags = nFlags;
}

void CBasicRun::EqInit(std::string_view expr, int nFlags) {
  // Copied by length, because a string_view need not end in a null character.
  m_strExpr.str().assign(expr.data(), expr.size());
  m_nFlags = nFlags;
}

BOOL CBasicRun::TryEval(long* plResult) const {
  long long v = 0;
  Parser parser(m_strExpr.GetString(), m_pServer);
  // On failure *plResult is left untouched; a null plResult just tests whether the text evaluates.
  if (!parser.Run(&v)) return FALSE;
  if (plResult) *plResult = long(v);
  return TRUE;
}

long CBasicRun::Eval() const {
  long v = 0;
  return TryEval(&v) ? v : m_lFallback;
}
