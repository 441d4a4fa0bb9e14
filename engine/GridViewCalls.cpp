// The form view's operations that the grid data source calls. Two of them
// belong to the view's row-change path and its list filling; while a build
// of the view lacks one, the data source gets its answer for "not done":
// a write that failed with nothing written, a grid left as it is.
#include "engine/GridViewCalls.h"

#include "engine/GridSupport.h"
#include "engine/RowChange.h"
#include "foundations/KoltWrappers.h"
#include "foundations/RowIdentifier.h"
#include "userapp/OrlundView.h"

namespace {

template <class View>
int CallViewApplyRowChange(View& view, CRowChangeRequest& request, CRelatedTables* pGraph,
                           CRowIdentifier* pIdentifier) {
  if constexpr (requires { view.ApplyRowChange(&request, pGraph, pIdentifier); })
    return view.ApplyRowChange(&request, pGraph, pIdentifier);
  else if constexpr (requires { view.ApplyRowChange(request, pGraph, pIdentifier); })
    return view.ApplyRowChange(request, pGraph, pIdentifier);
  else
    return 7;
}

template <class View>
void CallViewOnGridEmpty(View& view, CCorvelOb* pGridOb) {
  if constexpr (requires { view.OnGridEmpty(pGridOb); }) view.OnGridEmpty(pGridOb);
}

class CGridRowIdentifierView : public IRowIdentifierView {
public:
  explicit CGridRowIdentifierView(COrlundView& view) : m_view(view) {}
  IAConnection* GetConnection() override { return m_view.GetConnection(); }
  IAServer* GetServer() override { return m_view.GetServer(); }
  const CString& GetEnterNullAs() override { return GridEnterNullAs(); }
  char GetLiteralQuote() override { return m_view.GetLiteralQuote(); }
  BOOL SetParameterValue(IAHostVariable& variable, CVyrColumn& column, const CString& text) override {
    CString strValue = text;
    return m_view.SetParameterValue(variable.m_lpDispatch, &column, strValue, text == GridEnterNullAs(), FALSE);
  }
  BOOL IsErrorReportingOn() override { return TRUE; }

private:
  COrlundView& m_view;
};

}  // namespace

int GridApplyRowChange(COrlundView& view, CRowChangeRequest& request, CRelatedTables* pGraph,
                       CRowIdentifier* pIdentifier) {
  return CallViewApplyRowChange(view, request, pGraph, pIdentifier);
}

void GridNotifyEmpty(COrlundView& view, CCorvelOb* pGridOb) { CallViewOnGridEmpty(view, pGridOb); }

std::unique_ptr<IRowIdentifierView> MakeGridRowIdentifierView(COrlundView& view) {
  return std::make_unique<CGridRowIdentifierView>(view);
}
