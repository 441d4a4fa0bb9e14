// The Forms 2.0 Form control as the system uses it: a form persisted in a
// storage (its stream "f" with the form's own properties and one site
// record per control, its stream "o" with each control's properties, a
// storage "iNN" for each frame-like control) is read into FmForm, and the
// Form control object answers what callers read of the form and its
// controls by the control's published dispatch ids.
//
// Positions and sizes are stored in HIMETRIC (1/100 mm) and answered in
// points, as the control's automation interface gives them; font heights
// are stored in twips or as currency points and answered as currency.
// The reader reads command buttons, labels, the text-box family (text,
// combo and list boxes, check and option boxes, toggle buttons) and the
// frame-like controls (frames and multi-pages); of other controls it keeps
// only what their site says. Damaged or unknown structures fail the load
// with CTL_E_INVALIDFILEFORMAT: nothing is read outside the stored bytes.
#pragma once

#include <vector>

#include "afx/String.h"
#include "com/Storage.h"

// The Form control's class, {C62A69F0-16DC-11CE-9E98-00AA00574A4F}.
inline constexpr CLSID CLSID_Forms20Form = {0xC62A69F0, 0x16DC, 0x11CE, {0x9E, 0x98, 0x00, 0xAA, 0x00, 0x57, 0x4A, 0x4F}};
inline constexpr const char* kForms20FormProgId = "Forms.Form.1";

#define CTL_E_INVALIDFILEFORMAT ((HRESULT)0x800A0141L)

// Dispatch ids of the Form control's objects.
enum : DISPID {
  // form
  DISPID_FM_CONTROLS = 0,
  DISPID_FM_INSIDEHEIGHT = 262,
  DISPID_FM_INSIDEWIDTH = 263,
  DISPID_FM_SCROLLBARS = 265,
  DISPID_FM_SCROLLHEIGHT = 266,
  DISPID_FM_SCROLLLEFT = 267,
  DISPID_FM_SCROLLTOP = 268,
  DISPID_FM_SCROLLWIDTH = 269,
  // controls collection
  DISPID_FM_ITEM = 0,
  DISPID_FM_COUNT = 60,
  DISPID_FM_ITEMBYINDEX = 0x6002000D,
  DISPID_FM_ITEMBYID = 0x6002000F,
  // control: the extender's members
  DISPID_FM_ID = 0x6002003C,
  DISPID_FM_NAME = LONG(0x80010000),
  DISPID_FM_LEFT = LONG(0x80010003),
  DISPID_FM_TOP = LONG(0x80010004),
  DISPID_FM_WIDTH = LONG(0x80010005),
  DISPID_FM_HEIGHT = LONG(0x80010006),
  DISPID_FM_VISIBLE = LONG(0x80010007),
  DISPID_FM_TABSTOP = LONG(0x8001000E),
  DISPID_FM_TABINDEX = LONG(0x8001000F),
  DISPID_FM_DEFAULT = LONG(0x80010037),
  DISPID_FM_OBJECT = LONG(0x80018009),
  // control: the control's own members
  DISPID_FM_FONT = -512,
  DISPID_FM_FORECOLOR = -513,
  DISPID_FM_BACKCOLOR = -501,
  DISPID_FM_ENABLED = -514,
  DISPID_FM_CAPTION = -518,
  DISPID_FM_MAXLENGTH = -533,
  DISPID_FM_PASSWORDCHAR = -534,
  DISPID_FM_CTLSCROLLBARS = -535,
  DISPID_FM_WORDWRAP = -536,
  DISPID_FM_MULTILINE = -537,
  DISPID_FM_LOCKED = 10,
  DISPID_FM_LABELTEXTALIGN = 13,
  DISPID_FM_TEXTALIGN = 10004,
  DISPID_FM_VALUE = 0x00000000,
  DISPID_FM_STYLE = 308,
  DISPID_FM_TAKEFOCUSONCLICK = 203,
  DISPID_FM_ENTERKEYBEHAVIOR = 10005,
  // font
  DISPID_FM_FONTNAME = 0,
  DISPID_FM_FONTSIZE = 2,
  DISPID_FM_FONTBOLD = 3,
  DISPID_FM_FONTITALIC = 4,
  DISPID_FM_FONTUNDERLINE = 5,
  DISPID_FM_FONTSTRIKETHROUGH = 6,
  DISPID_FM_FONTWEIGHT = 7,
  DISPID_FM_FONTCHARSET = 8,
};

enum class FmKind {
  Unknown, CommandButton, Label, TextBox, ComboBox, ListBox, CheckBox, OptionButton, ToggleButton,
  Frame, MultiPage, TabStrip, ScrollBar, SpinButton, Image,
};

struct FmFont {
  CString name;
  LONGLONG size = 0;  // points times 10000 (currency)
  SHORT weight = 400;
  BOOL italic = FALSE;
  BOOL underline = FALSE;
  BOOL strikethrough = FALSE;
  SHORT charset = 1;
};

// Site flags of a control.
enum : DWORD {
  FM_SITE_TABSTOP = 0x1, FM_SITE_VISIBLE = 0x2, FM_SITE_DEFAULT = 0x4, FM_SITE_CANCEL = 0x8, FM_SITE_STREAMED = 0x10,
};
// Bits of the text-box family's, buttons' and labels' property word.
enum : DWORD {
  FM_BIT_ENABLED = 0x2, FM_BIT_LOCKED = 0x4, FM_BIT_ENTERKEYBEHAVIOR = 0x100000, FM_BIT_WORDWRAP = 0x800000,
  FM_BIT_MULTILINE = 0x80000000,
};

struct FmControl {
  FmKind kind = FmKind::Unknown;
  // The site record.
  CString name;
  CString tag;
  CString tipText;
  LONG id = 0;
  DWORD siteFlags = 0x33;
  SHORT storedTabIndex = -1;
  SHORT tabIndex = 0;  // unique 0 .. count - 1, in the stored order
  WORD classIndex = 0x7FFF;
  LONG left = 0, top = 0;  // HIMETRIC
  // The control's own properties (what its kind stores).
  LONG width = 0, height = 0;  // HIMETRIC
  LONG foreColor = 0;
  LONG backColor = 0;
  DWORD propertyBits = 0;
  BOOL enabled = TRUE;
  BOOL takeFocusOnClick = TRUE;
  CString caption;
  CString value;
  LONG maxLength = 0;
  BYTE scrollBars = 0;
  BYTE displayStyle = 0;
  CString passwordChar;  // one character or empty
  BYTE textAlign = 1;    // 1 left, 2 centre, 3 right
  BOOL hasFont = FALSE;
  FmFont font;
};

struct FmForm {
  LONG displayedWidth = 4000, displayedHeight = 3000;  // HIMETRIC
  LONG logicalWidth = 0, logicalHeight = 0;
  LONG scrollLeft = 0, scrollTop = 0;
  BYTE scrollBarFlags = 0x0C;  // bit 0 horizontal, bit 1 vertical
  LONG foreColor = LONG(0x80000012);
  LONG backColor = LONG(0x8000000F);
  DWORD booleanProperties = 0x4;
  ULONG nextAvailableId = 0;
  CString caption;
  BOOL hasFont = FALSE;
  FmFont font;
  std::vector<FmControl> controls;  // the form's own controls, in site order
};

// HIMETRIC to points.
inline float FmHimetricToPoints(LONG n) { return float(double(n) * 72.0 / 2540.0); }

// Reads the form persisted in the storage (its streams "f" and "o", and
// the storage of each frame-like control).
HRESULT FmReadForm(IStorage* pStorage, FmForm& form);
// Reads a form from the bytes of its two streams, without the storages of
// frame-like controls (their captions and sizes stay unread).
HRESULT FmParseForm(const BYTE* pF, size_t nF, const BYTE* pO, size_t nO, FmForm& form);

// A new Form control object (IDispatch, IPersistStorage), empty until
// loaded; one reference for the caller.
IUnknown* FmCreateFormControl();
// The object that answers for a form already read (one reference).
IDispatch* FmCreateFormDispatch(const FmForm& form);
