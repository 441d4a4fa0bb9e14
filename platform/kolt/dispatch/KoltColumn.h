// One column of a column collection: the described type, length, precision,
// scale, CCSID, names of origin, type text, quoted name and LOB flags; the
// properties a form archive loads can also be set.
#pragma once

#include <cstddef>
#include <string>

#include "kolt/dispatch/KoltCall.h"
#include "kolt/dispatch/KoltColumns.h"
#include "kolt/dispatch/KoltDispatchSupport.h"

namespace kolt {

// A column object holds no column data, only the collection and a position in it. Every getter and
// setter looks the column up again, so changes go straight into the collection, and two objects
// for the same position see each other's changes.
class CKoltColumn : public koltdisp::CKoltDispatchObject {
public:
  // The position is not checked here but at each use, since the collection may shrink later.
  CKoltColumn(CKoltColumns* columns, std::size_t index)
      : m_columns(koltdisp::CRef<CKoltColumns>::Share(columns)), m_index(index) {}

  static const CDispatchTable& Table();

protected:
  const CDispatchTable& GetDispatchTable() const override { return Table(); }

private:
  // The column; a collection made smaller since leaves DISP_E_BADINDEX.
  kolt::ColumnInfo& Col(const CDispatchCall& c) {
    // The reference returned points into the collection's vector, and changing the count can move
    // the elements. Use it within the handler that asked for it and do not store it.
    auto& columns = m_columns->Columns();
    // The indexing below has no check of its own, so it depends on Fail leaving this function.
    if (m_index >= columns.size()) c.Fail(DISP_E_BADINDEX);
    return columns[m_index];
  }

  HRESULT OnIsError(CDispatchCall& c) { return c.ReturnBool(FALSE); }
  HRESULT OnGetPrecision(CDispatchCall& c) { return c.ReturnI2(Col(c).precision); }
  HRESULT OnSetPrecision(CDispatchCall& c) { Col(c).precision = c.ValueI2(); return S_OK; }
  HRESULT OnGetScale(CDispatchCall& c) { return c.ReturnI2(Col(c).scale); }
  HRESULT OnSetScale(CDispatchCall& c) { Col(c).scale = c.ValueI2(); return S_OK; }
  // The length travels as 32 bits, unlike precision, scale, type and CCSID: a length of 40000
  // would not fit in a signed 16-bit value.
  HRESULT OnGetLength(CDispatchCall& c) { return c.ReturnI4(Col(c).length); }
  HRESULT OnSetLength(CDispatchCall& c) { Col(c).length = c.ValueI4(); return S_OK; }
  HRESULT OnGetSqlType(CDispatchCall& c) { return c.ReturnI2(Col(c).sqlType); }
  // Defined apart from the plain setters because it must keep the LOB flags in step with the type.
  HRESULT OnSetSqlType(CDispatchCall& c);
  HRESULT OnGetCcsid(CDispatchCall& c) { return c.ReturnI2(Col(c).ccsid); }
  HRESULT OnSetCcsid(CDispatchCall& c) { Col(c).ccsid = c.ValueI2(); return S_OK; }
  HRESULT OnGetName(CDispatchCall& c) { return c.ReturnString(Col(c).name.c_str()); }
  HRESULT OnSetName(CDispatchCall& c) { Col(c).name = koltdisp::ValueText(c); return S_OK; }
  HRESULT OnGetTableName(CDispatchCall& c) { return c.ReturnString(Col(c).table.c_str()); }
  HRESULT OnSetTableName(CDispatchCall& c) { Col(c).table = koltdisp::ValueText(c); return S_OK; }
  HRESULT OnGetOwner(CDispatchCall& c) { return c.ReturnString(Col(c).owner.c_str()); }
  HRESULT OnSetOwner(CDispatchCall& c) { Col(c).owner = koltdisp::ValueText(c); return S_OK; }
  // Answers BoolProperty10 as the opposite of isCharacter().
  HRESULT OnUnquoted(CDispatchCall& c) { return c.ReturnBool(!Col(c).isCharacter()); }
  HRESULT OnLengthMatters(CDispatchCall& c) { return c.ReturnBool(Col(c).lengthMatters()); }
  HRESULT OnString12(CDispatchCall& c);
  HRESULT OnTypeName(CDispatchCall& c) { return c.ReturnString(Col(c).typeName.c_str()); }
  HRESULT OnQuotedName(CDispatchCall& c);
  HRESULT OnBlob(CDispatchCall& c) { return c.ReturnBool(Col(c).blob); }
  HRESULT OnClob(CDispatchCall& c) { return c.ReturnBool(Col(c).clob); }
  HRESULT OnDbclob(CDispatchCall& c) { return c.ReturnBool(Col(c).dbclob); }

  koltdisp::CRef<CKoltColumns> m_columns;
  // Zero-based. If the collection shrinks below this position and grows again, it denotes the new
  // column there.
  std::size_t m_index;
};

}  // namespace kolt
