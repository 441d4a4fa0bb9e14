// How a large object's temporary file gets its extension is asked of the
// user by the association dialog (grid/); the view's grid commands install
// the asker that shows it. The request names the columns that can give
// an extension and the association held so far; the answer is a fixed
// extension or a column with its value-to-extension mapping.
#pragma once

#include "afx/Array.h"
#include "afx/String.h"
#include "win32/WinTypes.h"

class COrlundView;

struct CLobAssociationRequest {
  // The columns offered: captions and the names stored. A table form's grid
  // offers its own columns (the asker reads them from the grid).
  BOOL bTableGrid = FALSE;
  CStringArray display;
  CStringArray stored;
  // The association so far.
  const CStringArray* pValues = nullptr;
  const CStringArray* pExtensions = nullptr;
  CString strText;
  BOOL bMapped = FALSE;
  // The answer.
  BOOL bExtensionChosen = TRUE;
  CString strExtension;
  CString strColumn;
  CStringArray values;
  CStringArray extensions;
};

// TRUE when the user chose (OK).
using LobAssociationAsker = BOOL (*)(COrlundView& view, CLobAssociationRequest& request);
void SetLobAssociationAsker(LobAssociationAsker asker);
LobAssociationAsker GetLobAssociationAsker();
