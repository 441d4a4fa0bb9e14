// Related rows: the WHERE text that selects a child table's rows belonging
// to one grid row, from the row's values in the columns marked as key
// columns, under the names the child's foreign key gives them in the
// related-tables graph that Open built.
#include "engine/EngineText.h"
#include "engine/GridDataSource.h"
#include "engine/GridRow.h"
#include "formmodel/ColumnLayout.h"
#include "foundations/RelatedTables.h"
#include "foundations/SqlDate.h"
#include "foundations/SqlTime.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "engine/GridSourceView.h"

namespace {

// The right-hand side of one key condition: the value as the server reads
// it. Dates and times shown in the user's style go back to ISO; texts are
// literals with their quotes doubled, so that a value can never end the
// literal early.
CString RelatedCondition(const CString& strValue, int nSqlType, BOOL bText, char chQuote) {
  const int nBase = SqlBaseType(nSqlType);
  CString strLiteral = strValue;
  BOOL bQuoted = bText;
  if (nBase == SQLTYPE_DATE) {
    CSqlDate date;
    if (date.Parse(strValue, sqlStyleLocal) || date.Parse(strValue, sqlStyleIso)) date.Format(strLiteral, sqlStyleIso);
    bQuoted = TRUE;
  } else if (nBase == SQLTYPE_TIME) {
    CSqlTime time;
    if (time.Parse(strValue, sqlStyleLocal) || time.Parse(strValue, sqlStyleIso)) time.Format(strLiteral, sqlStyleIso);
    bQuoted = TRUE;
  } else if (nBase == SQLTYPE_TIMESTAMP) {
    bQuoted = TRUE;
  }
  if (bQuoted) {
    CString strQuoted;
    QuoteSqlString(strQuoted, strLiteral, chQuote);
    strLiteral = IsGraphicSqlType(short(nSqlType)) ? "G" + strQuoted : strQuoted;
  }
  return (IsLongTextSqlType(short(nSqlType)) ? " LIKE " : " = ") + strLiteral;
}

}  // namespace

void CGridDataSource::BuildRelatedWhere(const CString& strOwner, const CString& strTable, int nColumn, long nRow,
                                        CString& strOut) {
  strOut.Empty();
  if (!m_pRelatedTables) return;
  const char chQuote = m_pView ? m_pView->GetLiteralQuote() : '\'';
  CGridRow* pRow = GetRowAt(nRow);
  if (!pRow) return;
  const int nFirst = nColumn < 0 ? 0 : nColumn;
  const int nLast = nColumn < 0 ? int(m_columnOrder.GetSize()) - 1 : nColumn;
  for (int d = nFirst; d <= nLast && d < m_columnOrder.GetSize(); ++d) {
    const CColumnLayout* pLayout = Layout(d);
    if (!pLayout || !pLayout->m_bKeyColumn) continue;
    const CColumnDescriptor& descriptor = m_columns[Descriptor(d)];
    // Each key column is mapped alone: a marked column that is no part of
    // the child's foreign key drops out without shifting the others' values
    // onto the wrong names.
    // The graph keeps names as SQL writes them: a reserved word is quoted.
    CString strName = descriptor.GetColumnName();
    if (m_pView) m_pView->QuoteIdentifierIfNeeded(strName);
    CStringArray keyName, mapped;
    keyName.Add(strName);
    m_pRelatedTables->MapKeyColumns(strOwner, strTable, keyName, mapped);
    if (mapped.GetSize() != 1) continue;
    CString strCondition;
    if (pRow->IsNull(d)) {
      strCondition = " Is NULL";
    } else {
      CString strText;
      int nMatched = 0;
      GetCellText(d, nRow, strText, nMatched, FALSE);
      strCondition = RelatedCondition(strText, descriptor.GetSqlType(), descriptor.IsTextType(), chQuote);
    }
    strOut += strOut.IsEmpty() ? " WHERE " : " and ";
    strOut += mapped[0] + strCondition;
  }
}
