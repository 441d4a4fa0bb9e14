// One column of a column collection: the described type, length, precision,
// scale, CCSID, names of origin, type text, quoted name and LOB flags; the
// properties a form archive loads can also be set.
#pragma once

#include <cstddef>
#include <string>

#include "com/DispatchObject.h"
#include "kolt/dispatch/KoltColumns.h"
#include "kolt/dispatch/KoltDispatchSupport.h"

class CKoltColumn : public CDispatchObject {
public:
  CKoltColumn(CKoltColumns* columns, std::size_t index)
      : m_columns(koltdisp::CRef<CKoltColumns>::Share(columns)), m_index(index) {}

  static const CDispatchTable& Table();

protected:
  const CDispatchTable& GetDispatchTable() const override { return Table(); }

private:
  kolt::ColumnInfo& Col() { return m_columns->Columns()[m_index]; }

  HRESULT OnIsError(CDispatchCall& c) { return c.ReturnBool(FALSE); }
  HRESULT OnGetPrecision(CDispatchCall& c) { return c.ReturnI2(Col().precision); }
  HRESULT OnSetPrecision(CDispatchCall& c) { Col().precision = c.ValueI2(); return S_OK; }
  HRESULT OnGetScale(CDispatchCall& c) { return c.ReturnI2(Col().scale); }
  HRESULT OnSetScale(CDispatchCall& c) { Col().scale = c.ValueI2(); return S_OK; }
  HRESULT OnGetLength(CDispatchCall& c) { return c.ReturnI4(Col().length); }
  HRESULT OnSetLength(CDispatchCall& c) { Col().length = c.ValueI4(); return S_OK; }
  HRESULT OnGetSqlType(CDispatchCall& c) { return c.ReturnI2(Col().sqlType); }
  HRESULT OnSetSqlType(CDispatchCall& c);
  HRESULT OnGetCcsid(CDispatchCall& c) { return c.ReturnI2(Col().ccsid); }
  HRESULT OnSetCcsid(CDispatchCall& c) { Col().ccsid = c.ValueI2(); return S_OK; }
  HRESULT OnGetName(CDispatchCall& c) { return c.ReturnString(Col().name.c_str()); }
  HRESULT OnSetName(CDispatchCall& c) { Col().name = koltdisp::ValueText(c); return S_OK; }
  HRESULT OnGetTableName(CDispatchCall& c) { return c.ReturnString(Col().table.c_str()); }
  HRESULT OnSetTableName(CDispatchCall& c) { Col().table = koltdisp::ValueText(c); return S_OK; }
  HRESULT OnGetOwner(CDispatchCall& c) { return c.ReturnString(Col().owner.c_str()); }
  HRESULT OnSetOwner(CDispatchCall& c) { Col().owner = koltdisp::ValueText(c); return S_OK; }
  HRESULT OnUnquoted(CDispatchCall& c) { return c.ReturnBool(!Col().isCharacter()); }
  HRESULT OnLengthMatters(CDispatchCall& c) { return c.ReturnBool(Col().lengthMatters()); }
  HRESULT OnString12(CDispatchCall& c);
  HRESULT OnTypeName(CDispatchCall& c) { return c.ReturnString(Col().typeName.c_str()); }
  HRESULT OnQuotedName(CDispatchCall& c);
  HRESULT OnBlob(CDispatchCall& c) { return c.ReturnBool(Col().blob); }
  HRESULT OnClob(CDispatchCall& c) { return c.ReturnBool(Col().clob); }
  HRESULT OnDbclob(CDispatchCall& c) { return c.ReturnBool(Col().dbclob); }

  koltdisp::CRef<CKoltColumns> m_columns;
  std::size_t m_index;
};
