// The grid's row lookups over the form view.
#include "engine/GridViewCalls.h"

#include "engine/GridSourceView.h"
#include "engine/GridSupport.h"
#include "engine/UnitOfWork.h"
#include "foundations/KoltWrappers.h"
#include "foundations/RowIdentifier.h"

namespace {

// Adapts the form view to the interface row lookups use: most calls forward to the view, while the
// NULL text comes from the grid options.
class CGridRowIdentifierView : public IRowIdentifierView {
public:
  explicit CGridRowIdentifierView(IGridSourceView& view) : m_view(view) {}
  IAConnection* GetConnection() override { return m_view.GetConnection(); }
  IAServer* GetServer() override { return m_view.GetServer(); }
  const CString& GetEnterNullAs() override { return GridEnterNullAs(); }
  char GetLiteralQuote() override { return m_view.GetLiteralQuote(); }
  BOOL SetParameterValue(IAHostVariable& variable, CVyrColumn& column, const CString& text) override {
    // The view takes its value by non-const reference, so a local copy goes in and the caller's
    // text stays as it was.
    CString strValue = text;
    // Text equal to the NULL input text is flagged as NULL; the comparison is exact.
    return m_view.SetParameterValue(variable.m_lpDispatch, &column, strValue, text == GridEnterNullAs(), FALSE);
  }
  BOOL IsErrorReportingOn() override { return TRUE; }
  IConnectionUnit* GetConnectionUnit() override { return &m_view.UnitOfWork(); }

private:
  IGridSourceView& m_view;
};

}  // namespace

// The caller owns the result, which keeps only a reference, so the view must outlive it.
std::unique_ptr<IRowIdentifierView> MakeGridRowIdentifierView(IGridSourceView& view) {
  return std::make_unique<CGridRowIdentifierView>(view);
}
