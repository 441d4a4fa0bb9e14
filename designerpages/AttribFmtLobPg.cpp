/*
 * Edits the display options of a LOB image control through a host page and three modeless child
 * dialogs placed at the same spot. A child describes its controls as a table from Fields(), which
 * ties a control id to an option stored in the host. The base class works from that table alone to
 * fill the combo boxes, show the values and write choices back. The host creates the children once
 * and afterwards only shows or hides them, led by the general page's display kind or by the spin.
 * Both paths go through ShowChild(), which remembers the last child shown in m_nChild.
 */
#include "designerpages/AttribFmtLobPg.h"

#include <algorithm>

#include "designerpages/AttribColumnPg.h"
#include "designerpages/AttribGnrlLobPg.h"
#include "designerpages/CtrlAttributesSheet.h"
#include "res/vyr/resource.h"
#include "ui/PropertySheet.h"

namespace vyr {

namespace {

// The child pages sit below the information line and the spin.
constexpr int kChildTop = 25;

CString LobFmtText(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

}  // namespace

// ---- the child pages ----

IMPLEMENT_DYNAMIC(CAttribFmtLOBChildPg, CDialog)

CAttribFmtLOBChildPg::CAttribFmtLOBChildPg(UINT nIDTemplate, CAttribFmtLobPg& host)
    : CDialog(nIDTemplate), m_host(host) {}
CAttribFmtLOBChildPg::~CAttribFmtLOBChildPg() = default;

BOOL CAttribFmtLOBChildPg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The captions must be added before ShowOptions() runs, since selecting an index in an empty
  // combo box selects nothing. A check box has no captions, so the inner loop passes it by.
  for (const CField& f : Fields())
    for (UINT nCaption : f.captions) {
      const CString s = LobFmtText(nCaption);
      SendDlgItemMessage(f.nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.GetString()));
    }
  ShowOptions();
  return TRUE;
}

// Copies from the host to the controls only. In this class it runs once, when the child is
// created, so a later change to the host's options shows up only after another call.
void CAttribFmtLOBChildPg::ShowOptions() {
  for (const CField& f : Fields()) {
    if (!f.captions.empty())
      // A value the list does not know shows no entry and stays unless a
      // choice replaces it.
      SendDlgItemMessage(f.nId, CB_SETCURSEL, WPARAM(*f.pValue));
    else
      CheckDlgButton(f.nId, *f.pValue ? BST_CHECKED : BST_UNCHECKED);
  }
}

// Finds the control in the table by its id and stores the new value in the host at once.
// Notifications that match no entry, or a code not handled here, go on to the base class.
BOOL CAttribFmtLOBChildPg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nId = LOWORD(wParam), nCode = HIWORD(wParam);
  for (const CField& f : Fields()) {
    if (f.nId != nId) continue;
    if (!f.captions.empty() && nCode == CBN_SELCHANGE) {
      const int nSel = int(SendDlgItemMessage(nId, CB_GETCURSEL));
      // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected; the option then keeps its old
      // value instead of becoming -1.
      if (nSel >= 0) *f.pValue = nSel;
      m_host.SetModified();
      return TRUE;
    }
    if (f.captions.empty() && nCode == BN_CLICKED) {
      *f.pValue = IsDlgButtonChecked(nId) == BST_CHECKED;
      m_host.SetModified();
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

CAttribFmtLOBImagePg::CAttribFmtLOBImagePg(CAttribFmtLobPg& host)
    : CAttribFmtLOBChildPg(IDD_ATTRIB_FMT_LOB_IMAGE, host) {}
CAttribFmtLOBImagePg::~CAttribFmtLOBImagePg() = default;

// The order of the captions is the stored value: choosing the third format, JPEG, stores 2.
// Reordering or inserting captions would change the meaning of options already saved.
std::vector<CAttribFmtLOBChildPg::CField> CAttribFmtLOBImagePg::Fields() const {
  return {
      {IDC_LOBFMT_IMG_FORMAT,
       &m_host.m_nPictureFormat,
       {IDS_LOBFMT_AUTOMATIC, IDS_LOBFMT_IMG_BMP, IDS_LOBFMT_IMG_JPEG, IDS_LOBFMT_IMG_PNG, IDS_LOBFMT_IMG_ICO,
        IDS_LOBFMT_IMG_CUR}},
      {IDC_LOBFMT_IMG_PRESENTATION,
       &m_host.m_nPicturePresentation,
       {IDS_LOBFMT_PRES_ACTUAL, IDS_LOBFMT_PRES_STRETCH, IDS_LOBFMT_PRES_FIT_WIDTH, IDS_LOBFMT_PRES_FIT_HEIGHT,
        IDS_LOBFMT_PRES_BEST_FIT}},
      {IDC_LOBFMT_IMG_STRETCH,
       &m_host.m_nStretchMode,
       {IDS_LOBFMT_STRETCH_DELETE, IDS_LOBFMT_STRETCH_AND, IDS_LOBFMT_STRETCH_OR, IDS_LOBFMT_STRETCH_HALFTONE}},
      {IDC_LOBFMT_IMG_RASTER, &m_host.m_nRasterOperation, {IDS_LOBFMT_RASTER_AS_IS, IDS_LOBFMT_RASTER_INVERTED}},
  };
}

CAttribFmtLOBMciPg::CAttribFmtLOBMciPg(CAttribFmtLobPg& host) : CAttribFmtLOBChildPg(IDD_ATTRIB_FMT_LOB_MCI, host) {}
CAttribFmtLOBMciPg::~CAttribFmtLOBMciPg() = default;

// The entries with empty braces are check boxes; the empty caption list is what makes the base
// class treat them so.
std::vector<CAttribFmtLOBChildPg::CField> CAttribFmtLOBMciPg::Fields() const {
  return {
      {IDC_LOBFMT_MCI_FORMAT,
       &m_host.m_nMultimediaFormat,
       {IDS_LOBFMT_AUTOMATIC, IDS_LOBFMT_MCI_MPEG, IDS_LOBFMT_MCI_AVI, IDS_LOBFMT_MCI_MP3, IDS_LOBFMT_MCI_WAV,
        IDS_LOBFMT_MCI_MID, IDS_LOBFMT_MCI_RMI}},
      {IDC_LOBFMT_MCI_BUTTONS,
       &m_host.m_nMultimediaButtons,
       {IDS_LOBFMT_BUTTONS_NONE, IDS_LOBFMT_BUTTONS_PLAY_STOP, IDS_LOBFMT_BUTTONS_ALL}},
      {IDC_LOBFMT_MCI_TRACKBAR, &m_host.m_bShowTrackBar, {}},
      {IDC_LOBFMT_MCI_ERRORS, &m_host.m_bShowErrors, {}},
      {IDC_LOBFMT_MCI_AUTOPLAY, &m_host.m_bPlayOnFetch, {}},
      {IDC_LOBFMT_MCI_REWIND, &m_host.m_bRewindAtEnd, {}},
  };
}

CAttribFmtLOBTxtPg::CAttribFmtLOBTxtPg(CAttribFmtLobPg& host) : CAttribFmtLOBChildPg(IDD_ATTRIB_FMT_LOB_TXT, host) {}
CAttribFmtLOBTxtPg::~CAttribFmtLOBTxtPg() = default;

std::vector<CAttribFmtLOBChildPg::CField> CAttribFmtLOBTxtPg::Fields() const {
  return {
      {IDC_LOBFMT_TXT_SCROLL,
       &m_host.m_nTextScrollBars,
       {IDS_LOBFMT_SCROLL_BOTH, IDS_LOBFMT_SCROLL_VERT, IDS_LOBFMT_SCROLL_HORZ, IDS_LOBFMT_NONE}},
      {IDC_LOBFMT_TXT_ALIGN,
       &m_host.m_nTextAlignment,
       {IDS_LOBFMT_ALIGN_LEFT, IDS_LOBFMT_ALIGN_RIGHT, IDS_LOBFMT_ALIGN_CENTRE}},
      {IDC_LOBFMT_TXT_NONPRINTABLE, &m_host.m_bReplaceNonPrintable, {}},
      {IDC_LOBFMT_TXT_READONLY, &m_host.m_bTextReadOnly, {}},
      {IDC_LOBFMT_TXT_KEEP_SEL, &m_host.m_bKeepSelection, {}},
      {IDC_LOBFMT_TXT_WORDWRAP, &m_host.m_bWordWrap, {}},
  };
}

// ---- the host page ----

IMPLEMENT_DYNAMIC(CAttribFmtLobPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttribFmtLobPg, CPropertyPage)
  ON_NOTIFY(UDN_DELTAPOS, IDC_LOBFMT_SPIN, OnSpinDelta)
END_MESSAGE_MAP()

CAttribFmtLobPg::CAttribFmtLobPg()
    : CPropertyPage(IDD_ATTRIB_FMT_LOB), m_imagePg(*this), m_mciPg(*this), m_txtPg(*this) {}
CAttribFmtLobPg::~CAttribFmtLobPg() = default;

CAttribFmtLOBChildPg& CAttribFmtLobPg::ChildPage(int nChild) {
  switch (nChild) {
    case kChildMci: return m_mciPg;
    case kChildText: return m_txtPg;
    default: return m_imagePg;
  }
}

// Create() runs the child's own OnInitDialog(), so the host's options must be set before this
// point to appear in the controls.
BOOL CAttribFmtLobPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  for (int n = kChildImage; n <= kChildText; ++n) {
    CAttribFmtLOBChildPg& child = ChildPage(n);
    if (child.Create(child.m_nIDTemplate, this))
      child.SetWindowPos(nullptr, 0, kChildTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return TRUE;
}

// -1 in either the table or the column index means that no choice has been made yet.
BOOL CAttribFmtLobPg::IsBound() const {
  const auto* pColumn = FindSheetPage<CAttribColumnPg>(dynamic_cast<CPropertySheet*>(GetParent()));
  return pColumn && pColumn->m_nTable != -1 && pColumn->m_nColumn != -1;
}

// Chooses the child afresh at each activation, because the column page and the general page may
// have changed in the meantime.
BOOL CAttribFmtLobPg::OnSetActive() {
  if (!CPropertyPage::OnSetActive()) return FALSE;
  CWnd* pSpin = GetDlgItem(IDC_LOBFMT_SPIN);
  if (!IsBound() && !m_bFileAttached) {
    // Nothing to format yet: the options stay as they are, out of sight.
    if (pSpin) pSpin->ShowWindow(SW_HIDE);
    // Hiding all children this way leaves m_nChild alone, so the last presentation comes back once
    // a column is chosen.
    ShowChild(kChildNone);
    SetDlgItemText(IDC_LOBFMT_INFO, LobFmtText(IDS_LOBFMT_UNBOUND));
    return TRUE;
  }
  // Without a general page the kind counts as left to recognition.
  const LONG nKind = m_pDisplayPage ? m_pDisplayPage->m_nDisplay : LONG(CAttribGnrlLobPg::kDisplayRecognise);
  switch (nKind) {
    case CAttribGnrlLobPg::kDisplayPicture: ShowChild(kChildImage); break;
    case CAttribGnrlLobPg::kDisplayMultimedia: ShowChild(kChildMci); break;
    case CAttribGnrlLobPg::kDisplayText: ShowChild(kChildText); break;
    // Keeps the child the user last stepped to and starts with the picture page when there was
    // none.
    default: ShowChild(m_nChild == kChildNone ? kChildImage : m_nChild); break;
  }
  const bool bRecognise = nKind < CAttribGnrlLobPg::kDisplayPicture || nKind > CAttribGnrlLobPg::kDisplayText;
  if (pSpin) pSpin->ShowWindow(bRecognise ? SW_SHOW : SW_HIDE);
  return TRUE;
}

void CAttribFmtLobPg::ShowChild(int nChild) {
  for (int n = kChildImage; n <= kChildText; ++n) {
    CAttribFmtLOBChildPg& child = ChildPage(n);
    // A child whose Create() failed has no window and is passed over.
    if (child.m_hWnd) child.ShowWindow(n == nChild ? SW_SHOW : SW_HIDE);
  }
  if (nChild == kChildNone) return;
  m_nChild = nChild;
  // Indexed by the child number, so the order must follow kChildImage, kChildMci, kChildText.
  static const UINT kTexts[] = {IDS_LOBFMT_BY_IMAGE, IDS_LOBFMT_BY_MCI, IDS_LOBFMT_BY_TEXT};
  SetDlgItemText(IDC_LOBFMT_INFO, LobFmtText(kTexts[nChild]));
}

// Steps one child per click and stops at both ends. From the picture page (0) a delta of -1 gives
// min(1, 2) = 1, the media page; from the text page (2) it gives min(3, 2) = 2 and nothing moves.
void CAttribFmtLobPg::OnSpinDelta(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* pUpDown = reinterpret_cast<const NMUPDOWN*>(pNMHDR);
  const int nFrom = m_nChild == kChildNone ? kChildImage : m_nChild;
  // The spin's default range runs backwards: its right arrow steps by -1.
  const int nTo = pUpDown->iDelta <= 0 ? std::min(nFrom + 1, int(kChildText)) : std::max(nFrom - 1, int(kChildImage));
  ShowChild(nTo);
  *pResult = 0;
}

}  // namespace vyr
