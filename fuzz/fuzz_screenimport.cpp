// Takes the earlier screen product's catalog texts apart as the screen
// importer does: the input's lines are a screen row's tables, primary
// table, joins and orders texts, then field rows of "|"-separated values
// (code, row, column, page, length, text, list of values). Every piece
// must parse without fault, a table text passed as a table name must be one
// name, and every field must land on the grid within its bounds.
// fuzz-links: formexchange designerpages designer serverops commonui runtime formmodel foundations kolt trimvel velmora ombrel ui gannock zolmar com afx win32 Qt6::Widgets
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formexchange/ScreenCatalogText.h"

namespace {

CStringArray& Pieces(const CString& text, const char* separator, CStringArray& out) {
  out.RemoveAll();
  vyr::SplitText(text, separator, out);
  return out;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CStringArray lines;
  vyr::SplitText(CString(reinterpret_cast<const char*>(data), int(size)), "\n", lines);
  CStringArray parts, pieces;
  auto line = [&](INT_PTR i) { return i < lines.GetSize() ? lines[i] : CString(); };

  // TBLIDS and PRIMTBL.
  for (INT_PTR i = 0; i < Pieces(vyr::TrimmedRight(line(0)), ",", parts).GetSize(); ++i) {
    CString owner, name;
    const BOOL bSplit = vyr::SplitTableName(parts[i], owner, name);
    if (vyr::IsPlainTableReference(parts[i])) {
      Check(bSplit);
      // A plain reference never holds what could end or extend a statement.
      const std::string text = parts[i].GetString();
      Check(text.find(';') == std::string::npos || text.find('"') != std::string::npos);
      Check(text.find(' ') == std::string::npos || text.find('"') != std::string::npos);
    }
  }
  (void)(vyr::TrimmedRight(line(1)) == line(1));

  // JOINS.
  for (INT_PTR i = 0; i < Pieces(vyr::TrimmedRight(line(2)), "AND", parts).GetSize(); ++i) {
    vyr::CScreenColumnRef left, right;
    vyr::ParseJoinText(parts[i], left, right);
    Check(left.strTable.Find('.') >= 0 && right.strTable.Find('.') >= 0);
  }

  // ORDERS.
  for (INT_PTR i = 0; i < Pieces(vyr::TrimmedRight(line(3)), ",", parts).GetSize(); ++i) {
    vyr::CScreenSortItem item;
    vyr::ParseSortItem(parts[i], item);
    Check(!item.bPosition || (item.nPosition >= 0 && item.nPosition <= 0x7FFF));
  }

  // Field rows.
  vyr::CScreenLayout layout;
  for (INT_PTR i = 4; i < lines.GetSize(); ++i) {
    Pieces(lines[i], "|", parts);
    auto value = [&](INT_PTR n) { return n < parts.GetSize() ? parts[n] : CString(); };
    int row = 0, column = 0;
    const LONG nPage = vyr::LeadingNumber(value(3), -2147483647, 2147483647);
    vyr::NextFieldPosition(layout, value(1), value(2), nPage, row, column);
    Check(row >= 0 && row <= vyr::kMaxRow && column >= 0 && column <= vyr::kMaxColumn);
    vyr::CScreenControlShape shape;
    vyr::GetScreenControlShape(vyr::TrimmedRight(value(0)), vyr::LeadingNumber(value(4), -2147483647, 2147483647),
                               value(5), shape);
    Check(shape.nWidth >= 24 && shape.nWidth <= 8 * 0x7FFF && (shape.nHeight == 16 || shape.nHeight == 20));
    // Right and bottom edges in pixels stay well inside an int.
    Check(8LL * column + shape.nWidth < 0x7FFFFFFF && 18LL * row + shape.nHeight < 0x7FFFFFFF);
    Pieces(value(6), "!", pieces);
  }
  return 0;
}
