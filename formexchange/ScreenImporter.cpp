/*
 * Answers each import request with FALSE and leaves the document untouched.
 */
#include "formexchange/ScreenImporter.h"

namespace vyr {

BOOL CScreenImporter::Import(LPCTSTR, LPCTSTR, LPCTSTR, LPCTSTR, CVyrDoc*) { return FALSE; }

}  // namespace vyr
