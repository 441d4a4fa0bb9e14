// The records that describe one row change made outside the form's own
// bound controls: CRowChangeRequest (a row of a grid or list view, a
// dependent row of a key change) and CCursorRowChange (a grid row changed
// through a FOR UPDATE OF cursor of its own).
#pragma once

#include "afx/Array.h"
#include "afx/Coll.h"
#include "afx/String.h"

class CCorvelOb;
class IAStatement;

struct CRowChangeRequest {
  enum { kInsert = 100, kUpdate = 101, kDelete = 102 };

  CString* pTable = nullptr;             // OWNER.TABLE or a bare table name
  CStringArray* pColumnNames = nullptr;
  CStringArray* pPasswords = nullptr;    // per column, empty for none; may be null or shorter
  CWordArray* pSqlTypes = nullptr;       // +1 = nullable
  CWordArray* pLobTypes = nullptr;       // 404, 408, 412 or -1; may be null
  CStringArray* pNewValues = nullptr;
  CStringArray* pOldValues = nullptr;
  // Per old value, nonzero: the row held NULL. Given by a caller that read
  // the row, whose old texts are then exactly what the row held (an empty
  // string, a text that reads as the NULL input text); without it a NULL
  // text stands for NULL. May be null or shorter.
  CByteArray* pOldNulls = nullptr;
  CByteArray* pBitData = nullptr;        // nonzero: hexadecimal text; may be null
  CCorvelOb* pFormObject = nullptr;      // the grid or list view, or null
  int nListRow = -1;
  int nChangeCode = 0;
  BOOL bSeveralRows = FALSE;
  BOOL bShowMessages = FALSE;
  BOOL bConfirm = FALSE;
  int nRowsAffected = 0;                 // out
  int nDependentRowsChanged = 0;         // out
  CString strMessage;                    // out, when messages are not shown
  // out: the change ended in a wait for another user's lock that the user
  // cancelled (told like any failure)
  BOOL bWaitCancelled = FALSE;
  CDWordArray* pLobLocators = nullptr;
  BOOL bIdentifyByKey = FALSE;
};

struct CCursorRowChange {
  // The change statement up to and including "WHERE CURRENT OF "; the
  // cursor's name is appended.
  CString strChangeText;
  // 0-based position of the row in the grid's result.
  int nRow = 0;
  // The grid's control references and whether they bind as typed values.
  CObArray* pReferences = nullptr;
  BOOL bTypedReferences = FALSE;
  // Where the grid keeps its cursor statement between calls (owned there).
  IAStatement** ppKeptStatement = nullptr;
  CCorvelOb* pGridObject = nullptr;
  CString strColumns;  // the columns after " FOR UPDATE OF "
  CString strSelect;   // the grid's SELECT
  // A statement that already holds the cursor text, or null.
  IAStatement* pCursorStatement = nullptr;
  // The statement the change runs on, or null; given up to the call.
  IAStatement* pChangeStatement = nullptr;
};
