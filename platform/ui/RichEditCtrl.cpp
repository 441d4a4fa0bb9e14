// The rich edit window classes as plain multi-line edit boxes.
#include "ui/RichEditCtrl.h"
#include "ui/WndState.h"

IMPLEMENT_DYNAMIC(CRichEditCtrl, CEdit)

std::unique_ptr<CWndClassProc> AfxMakeEditProc();

namespace {
// The same behaviour as EDIT, always multi-line.
class CRichEditProc : public CWndClassProc {
public:
  void CreateWidgets(CWndState& s, QWidget* parent) override {
    s.style |= ES_MULTILINE;
    m_edit->CreateWidgets(s, parent);
  }
  BOOL DefProc(CWndState& s, UINT msg, WPARAM w, LPARAM l, LRESULT& r) override { return m_edit->DefProc(s, msg, w, l, r); }
  void StyleChanged(CWndState& s) override { m_edit->StyleChanged(s); }
  void TextChanged(CWndState& s) override { m_edit->TextChanged(s); }
  void FontChanged(CWndState& s) override { m_edit->FontChanged(s); }
  CString Text(CWndState& s) override { return m_edit->Text(s); }
  UINT DlgCode(CWndState& s) override { return m_edit->DlgCode(s); }

private:
  std::unique_ptr<CWndClassProc> m_edit = AfxMakeEditProc();
};
std::unique_ptr<CWndClassProc> MakeRichEditProc() { return std::make_unique<CRichEditProc>(); }
}  // namespace

void AfxRegisterRichEditClasses() {
  AfxRegisterStandardClass("RichEdit20A", &MakeRichEditProc);
  AfxRegisterStandardClass("RICHEDIT", &MakeRichEditProc);
}

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("RichEdit20A", nullptr, dwStyle | ES_MULTILINE, rect, pParentWnd, nID);
}
