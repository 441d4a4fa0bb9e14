// Decryption passwords of a grid's own columns: the grid's set-password
// command asks for one and hands it to the data source for the selected
// columns; a new password of the connection makes the grid forget them.
#include <algorithm>

#include "engine/GridDataSource.h"
#include "grid/LCGrid.h"
#include "grid/DecryptionPasswordDlg.h"

void CLCGrid::ClearColumnPasswords() {
  if (m_pDataSource) m_pDataSource->ClearColumnPasswords();
}

void CLCGrid::AskColumnPassword() {
  if (!m_pDataSource || m_nSelCol1 < 0) return;
  CDecryptionPasswordDlg dlg(nullptr);
  if (dlg.DoModal() != IDOK) return;
  // Columns the user moved are shown apart from their data source
  // positions: each selected column is given the password by its own.
  const int nFirst = std::min(m_nSelCol1, m_nSelCol2 < 0 ? m_nSelCol1 : m_nSelCol2);
  const int nLast = std::max(m_nSelCol1, m_nSelCol2);
  for (int c = nFirst; c <= nLast; ++c) m_pDataSource->SetColumnPassword(dlg.m_strPassword, Src(c), Src(c));
  Refresh();
}
