// A fetched row as an object: the values of the statement's current row at
// the time it was asked for, by 0-based column.
#pragma once

#include <vector>

#include "kolt/dispatch/KoltCall.h"

namespace kolt {
class Connection;
class Statement;

class CKoltRow : public koltdisp::CKoltDispatchObject {
public:
  // statement must stand on a row.
  CKoltRow(const kolt::Statement& statement, kolt::Connection* connection);
  ~CKoltRow() override;

  static const CDispatchTable& Table();

protected:
  const CDispatchTable& GetDispatchTable() const override { return Table(); }

private:
  HRESULT OnIsError(CDispatchCall& c) { return c.ReturnBool(FALSE); }
  HRESULT OnItem(CDispatchCall& c);

  std::vector<VARIANT> m_values;
};

}  // namespace kolt
