// The Forms 2.0 Form control's objects over a form read by the reader: the
// form (which loads itself from a storage through IPersistStorage), its
// controls collection, each control (the extender's members and those of
// its own kind), and fonts. Every object holds the form it was made from,
// so it stays valid after the form object is gone or loads another form.
#include <memory>
#include <new>

#include "com/DispatchObject.h"
#include "com/Forms2.h"
#include "com/OleVariant.h"

namespace {

// Answers late-bound IDispatch reads of a form and its controls from a form record that never
// changes once published. The form object holds the current record and hands the same shared
// pointer to the collection, which hands it with an index to each control object, while a font
// object takes a copy of its font. Loading builds a new record and swaps the form object's
// pointer, so collections and controls handed out before still read the old one. A call goes
// through the base's Invoke to a row of the class's table and its handler; control objects first
// check that their kind has the member.
typedef std::shared_ptr<const FmForm> FmFormPtr;

// Converts a stored length and returns it as VT_R4: 2540 HIMETRIC gives 72 points, and 4000 gives
// about 113.39. The VARIANT holds a plain number, so there is nothing to clear after ReturnVariant
// has copied it.
HRESULT ReturnPoints(CDispatchCall& c, LONG nHimetric) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R4;
  v.fltVal = FmHimetricToPoints(nHimetric);
  return c.ReturnVariant(v);
}

// Keeps its own copy of the font, so it depends on neither the form record nor the control it came
// from. It has only property gets, so a caller cannot change a form's font through it.
class CFmFontObj final : public CDispatchObject {
public:
  explicit CFmFontObj(const FmFont& font) : m_font(font) {}

  HRESULT GetName(CDispatchCall& c) { return c.ReturnString(m_font.name); }
  // VT_CY is a 64-bit integer scaled by 10000, the same scale as the stored size, so the number
  // goes over unchanged: 8.25 points is 82500 in both.
  HRESULT GetSize(CDispatchCall& c) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_CY;
    v.cyVal.int64 = m_font.size;
    return c.ReturnVariant(v);
  }
  // Bold is derived from the weight and not stored: 400 answers FALSE, 600 and 700 answer TRUE.
  // GetWeight gives the exact number.
  HRESULT GetBold(CDispatchCall& c) { return c.ReturnBool(m_font.weight >= 600); }
  HRESULT GetItalic(CDispatchCall& c) { return c.ReturnBool(m_font.italic); }
  HRESULT GetUnderline(CDispatchCall& c) { return c.ReturnBool(m_font.underline); }
  HRESULT GetStrikethrough(CDispatchCall& c) { return c.ReturnBool(m_font.strikethrough); }
  HRESULT GetWeight(CDispatchCall& c) { return c.ReturnI2(m_font.weight); }
  HRESULT GetCharset(CDispatchCall& c) { return c.ReturnI2(m_font.charset); }

protected:
  const CDispatchTable& GetDispatchTable() const override {
    // Built on the first call and shared by all font objects. It has to be static, because the
    // base keeps a pointer to the table it gets from here.
    static const CDispatchTable table = CDispatchTable::Build<CFmFontObj>({
        {DISPID_FM_FONTNAME, DISPATCH_PROPERTYGET, "Name", &CFmFontObj::GetName},
        {DISPID_FM_FONTSIZE, DISPATCH_PROPERTYGET, "Size", &CFmFontObj::GetSize},
        {DISPID_FM_FONTBOLD, DISPATCH_PROPERTYGET, "Bold", &CFmFontObj::GetBold},
        {DISPID_FM_FONTITALIC, DISPATCH_PROPERTYGET, "Italic", &CFmFontObj::GetItalic},
        {DISPID_FM_FONTUNDERLINE, DISPATCH_PROPERTYGET, "Underline", &CFmFontObj::GetUnderline},
        {DISPID_FM_FONTSTRIKETHROUGH, DISPATCH_PROPERTYGET, "Strikethrough", &CFmFontObj::GetStrikethrough},
        {DISPID_FM_FONTWEIGHT, DISPATCH_PROPERTYGET, "Weight", &CFmFontObj::GetWeight},
        {DISPID_FM_FONTCHARSET, DISPATCH_PROPERTYGET, "Charset", &CFmFontObj::GetCharset},
    });
    return table;
  }

private:
  FmFont m_font;
};

// Which kinds have a member of their own part (the extender's members are
// every control's).
enum : unsigned {
  // Each kind's bit is its FmKind value used as a shift count, and CFmControlObj::Has shifts by
  // the same value. Reordering FmKind is therefore harmless, but its values must stay below 32 to
  // fit the mask.
  kButton = 1u << int(FmKind::CommandButton),
  kLabel = 1u << int(FmKind::Label),
  kText = 1u << int(FmKind::TextBox),
  kCombo = 1u << int(FmKind::ComboBox),
  kList = 1u << int(FmKind::ListBox),
  kCheck = 1u << int(FmKind::CheckBox),
  kOption = 1u << int(FmKind::OptionButton),
  kToggle = 1u << int(FmKind::ToggleButton),
  kFrame = 1u << int(FmKind::Frame),
  kPages = 1u << int(FmKind::MultiPage),
  // The kinds with an on or off state; they share captions, word wrap and Value.
  kChoices = kCheck | kOption | kToggle,
  kFamily = kText | kCombo | kList | kChoices,
  // The kinds whose own properties the reader reads. Unknown, TabStrip, ScrollBar, SpinButton and
  // Image are left out, so fonts, colours and Enabled are refused for them and not answered from
  // unread defaults.
  kRead = kButton | kLabel | kFamily | kFrame | kPages,
};

// Gives the mask of kinds that have this member. A member of a control's own part needs a case
// here as well as a row in CFmControlObj's table; without the case it falls to the default and
// shows up on every kind.
unsigned KindsOfMember(DISPID id) {
  switch (id) {
    case DISPID_FM_FONT:
    case DISPID_FM_FORECOLOR:
    case DISPID_FM_BACKCOLOR:
    case DISPID_FM_ENABLED: return kRead;
    case DISPID_FM_CAPTION: return kButton | kLabel | kChoices | kFrame;
    case DISPID_FM_MAXLENGTH: return kText | kCombo;
    case DISPID_FM_PASSWORDCHAR:
    case DISPID_FM_CTLSCROLLBARS:
    case DISPID_FM_MULTILINE:
    case DISPID_FM_ENTERKEYBEHAVIOR: return kText;
    case DISPID_FM_WORDWRAP: return kText | kButton | kLabel | kChoices;
    case DISPID_FM_LOCKED: return kButton | kFamily;
    // Text alignment has one id for labels and another for text and combo boxes. Both lead to
    // GetTextAlign and the same field.
    case DISPID_FM_LABELTEXTALIGN: return kLabel;
    case DISPID_FM_TEXTALIGN: return kText | kCombo;
    // This id is 0, the default member in automation, so reading a text box without naming a
    // member gives its Value. Buttons, labels, frames and multi-pages have none and refuse the id.
    case DISPID_FM_VALUE: return kFamily;
    case DISPID_FM_STYLE: return kCombo;
    case DISPID_FM_TAKEFOCUSONCLICK: return kButton;
    // The extender's members belong to every kind. Ids that no table row has also pass here, and
    // the base's lookup then turns them down.
    default: return ~0u;
  }
}

// One control, seen as a record and an index into its controls. One class and one table serve all
// kinds; Has narrows them to what the control's kind really offers. Extender members and own
// members are answered by the same object.
class CFmControlObj final : public CDispatchObject {
public:
  CFmControlObj(FmFormPtr pForm, size_t nIndex) : m_pForm(std::move(pForm)), m_nIndex(nIndex) {}

  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override {
    HRESULT hr = CDispatchObject::GetIDsOfNames(riid, rgszNames, cNames, lcid, rgDispId);
    // The table knows the names of all kinds, so a name can be found that this control lacks. It
    // is then reported as unknown, as if it were not in the table. Only the first entry is
    // checked, since it is the member and any later ones are parameter names.
    if (SUCCEEDED(hr) && !Has(rgDispId[0])) {
      rgDispId[0] = DISPID_UNKNOWN;
      hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pParams, VARIANT* pResult,
                 EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
    // Checked here too, because a caller may use a known id without asking for its name first.
    // Otherwise MaxLength asked of a label would succeed with a field that means nothing for a
    // label.
    if (!Has(id)) return DISP_E_MEMBERNOTFOUND;
    return CDispatchObject::Invoke(id, riid, lcid, wFlags, pParams, pResult, pExcepInfo, puArgErr);
  }

  // The id from the site record, which ItemByID searches for; it is not the position in the
  // collection.
  HRESULT GetID(CDispatchCall& c) { return c.ReturnI4(C().id); }
  HRESULT GetName(CDispatchCall& c) { return c.ReturnString(C().name); }
  HRESULT GetLeft(CDispatchCall& c) { return ReturnPoints(c, C().left); }
  HRESULT GetTop(CDispatchCall& c) { return ReturnPoints(c, C().top); }
  // Width and Height are offered for every kind but come from the control's own properties, so a
  // kind the reader doesn't read answers 0 for both.
  HRESULT GetWidth(CDispatchCall& c) { return ReturnPoints(c, C().width); }
  HRESULT GetHeight(CDispatchCall& c) { return ReturnPoints(c, C().height); }
  HRESULT GetVisible(CDispatchCall& c) { return c.ReturnBool((C().siteFlags & FM_SITE_VISIBLE) != 0); }
  HRESULT GetTabStop(CDispatchCall& c) { return c.ReturnBool((C().siteFlags & FM_SITE_TABSTOP) != 0); }
  // Answers the renumbered index, unique from 0 to count - 1, and not storedTabIndex, the number
  // found in the file.
  HRESULT GetTabIndex(CDispatchCall& c) { return c.ReturnI2(C().tabIndex); }
  HRESULT GetDefault(CDispatchCall& c) { return c.ReturnBool((C().siteFlags & FM_SITE_DEFAULT) != 0); }
  // The control object stands for its own inner object. ReturnDispatch takes over a reference, so
  // one is added first; without it the caller's Release would use up a reference held by someone
  // else.
  HRESULT GetObject(CDispatchCall& c) {
    AddRef();
    return c.ReturnDispatch(this);
  }
  HRESULT GetFont(CDispatchCall& c) {
    // Without a stored font the answer is Nothing, so a caller has to test for it before reading
    // the font's members.
    if (!C().hasFont) return c.ReturnDispatch(nullptr);
    // A new object starts with one reference, which ReturnDispatch takes over, so no AddRef or
    // Release belongs here.
    return c.ReturnDispatch(new CFmFontObj(C().font));
  }
  HRESULT GetForeColor(CDispatchCall& c) { return c.ReturnI4(C().foreColor); }
  HRESULT GetBackColor(CDispatchCall& c) { return c.ReturnI4(C().backColor); }
  HRESULT GetEnabled(CDispatchCall& c) { return c.ReturnBool(C().enabled); }
  HRESULT GetCaption(CDispatchCall& c) { return c.ReturnString(C().caption); }
  HRESULT GetMaxLength(CDispatchCall& c) { return c.ReturnI4(C().maxLength); }
  HRESULT GetPasswordChar(CDispatchCall& c) { return c.ReturnString(C().passwordChar); }
  HRESULT GetScrollBars(CDispatchCall& c) { return c.ReturnI4(C().scrollBars); }
  HRESULT GetWordWrap(CDispatchCall& c) { return c.ReturnBool((C().propertyBits & FM_BIT_WORDWRAP) != 0); }
  HRESULT GetMultiLine(CDispatchCall& c) { return c.ReturnBool((C().propertyBits & FM_BIT_MULTILINE) != 0); }
  HRESULT GetLocked(CDispatchCall& c) { return c.ReturnBool((C().propertyBits & FM_BIT_LOCKED) != 0); }
  HRESULT GetTextAlign(CDispatchCall& c) { return c.ReturnI4(C().textAlign); }
  // Gives the stored text for every kind that has a Value, check boxes and option and toggle
  // buttons included; it is not turned into a Boolean.
  HRESULT GetValue(CDispatchCall& c) { return c.ReturnString(C().value); }
  // A combo box's style: 0 drop-down combo, 2 drop-down list.
  HRESULT GetStyle(CDispatchCall& c) { return c.ReturnI4(C().displayStyle == 7 ? 2 : 0); }
  HRESULT GetTakeFocusOnClick(CDispatchCall& c) { return c.ReturnBool(C().takeFocusOnClick); }
  HRESULT GetEnterKeyBehavior(CDispatchCall& c) {
    return c.ReturnBool((C().propertyBits & FM_BIT_ENTERKEYBEHAVIOR) != 0);
  }

protected:
  const CDispatchTable& GetDispatchTable() const override {
    typedef CFmControlObj T;
    static const CDispatchTable table = CDispatchTable::Build<T>({
        {DISPID_FM_ID, DISPATCH_METHOD, "_GetID", &T::GetID},
        {DISPID_FM_NAME, DISPATCH_PROPERTYGET, "Name", &T::GetName},
        {DISPID_FM_LEFT, DISPATCH_PROPERTYGET, "Left", &T::GetLeft},
        {DISPID_FM_TOP, DISPATCH_PROPERTYGET, "Top", &T::GetTop},
        {DISPID_FM_WIDTH, DISPATCH_PROPERTYGET, "Width", &T::GetWidth},
        {DISPID_FM_HEIGHT, DISPATCH_PROPERTYGET, "Height", &T::GetHeight},
        {DISPID_FM_VISIBLE, DISPATCH_PROPERTYGET, "Visible", &T::GetVisible},
        {DISPID_FM_TABSTOP, DISPATCH_PROPERTYGET, "TabStop", &T::GetTabStop},
        {DISPID_FM_TABINDEX, DISPATCH_PROPERTYGET, "TabIndex", &T::GetTabIndex},
        {DISPID_FM_DEFAULT, DISPATCH_PROPERTYGET, "Default", &T::GetDefault},
        {DISPID_FM_OBJECT, DISPATCH_PROPERTYGET, "Object", &T::GetObject},
        {DISPID_FM_FONT, DISPATCH_PROPERTYGET, "Font", &T::GetFont},
        {DISPID_FM_FORECOLOR, DISPATCH_PROPERTYGET, "ForeColor", &T::GetForeColor},
        {DISPID_FM_BACKCOLOR, DISPATCH_PROPERTYGET, "BackColor", &T::GetBackColor},
        {DISPID_FM_ENABLED, DISPATCH_PROPERTYGET, "Enabled", &T::GetEnabled},
        {DISPID_FM_CAPTION, DISPATCH_PROPERTYGET, "Caption", &T::GetCaption},
        {DISPID_FM_MAXLENGTH, DISPATCH_PROPERTYGET, "MaxLength", &T::GetMaxLength},
        {DISPID_FM_PASSWORDCHAR, DISPATCH_PROPERTYGET, "PasswordChar", &T::GetPasswordChar},
        {DISPID_FM_CTLSCROLLBARS, DISPATCH_PROPERTYGET, "ScrollBars", &T::GetScrollBars},
        {DISPID_FM_WORDWRAP, DISPATCH_PROPERTYGET, "WordWrap", &T::GetWordWrap},
        {DISPID_FM_MULTILINE, DISPATCH_PROPERTYGET, "MultiLine", &T::GetMultiLine},
        {DISPID_FM_LOCKED, DISPATCH_PROPERTYGET, "Locked", &T::GetLocked},
        {DISPID_FM_LABELTEXTALIGN, DISPATCH_PROPERTYGET, "TextAlign", &T::GetTextAlign},
        {DISPID_FM_TEXTALIGN, DISPATCH_PROPERTYGET, "TextAlign", &T::GetTextAlign},
        {DISPID_FM_VALUE, DISPATCH_PROPERTYGET, "Value", &T::GetValue},
        {DISPID_FM_STYLE, DISPATCH_PROPERTYGET, "Style", &T::GetStyle},
        {DISPID_FM_TAKEFOCUSONCLICK, DISPATCH_PROPERTYGET, "TakeFocusOnClick", &T::GetTakeFocusOnClick},
        {DISPID_FM_ENTERKEYBEHAVIOR, DISPATCH_PROPERTYGET, "EnterKeyBehavior", &T::GetEnterKeyBehavior},
    });
    return table;
  }

private:
  // The index is not checked here. It stays valid because CFmControlsObj makes control objects
  // only for positions it has found in the same record, and that record is const.
  const FmControl& C() const { return m_pForm->controls[m_nIndex]; }
  // Moves the bit of this control's kind down to bit 0. MaxLength has the mask 8 | 16 = 24: a text
  // box (kind 3) gets 24 >> 3 = 3, whose low bit is set, while a label (kind 2) gets 24 >> 2 = 6,
  // whose low bit is clear.
  bool Has(DISPID id) const { return (KindsOfMember(id) >> int(C().kind)) & 1; }

  FmFormPtr m_pForm;
  size_t m_nIndex;
};

// The form's own controls in site order. Each lookup makes a new control object, so asking twice
// for one control gives two different pointers, and callers cannot compare controls by pointer.
class CFmControlsObj final : public CDispatchObject {
public:
  explicit CFmControlsObj(FmFormPtr pForm) : m_pForm(std::move(pForm)) {}

  HRESULT GetCount(CDispatchCall& c) { return c.ReturnI4(LONG(m_pForm->controls.size())); }
  HRESULT ItemByIndex(CDispatchCall& c) {
    const LONG n = c.ArgI4(0);
    // Positions count from 0: with three controls 0 to 2 are accepted and 3 is a bad index. The
    // negative test comes first because -1 as a size_t would be a huge number.
    if (n < 0 || size_t(n) >= m_pForm->controls.size()) return DISP_E_BADINDEX;
    return c.ReturnDispatch(new CFmControlObj(m_pForm, size_t(n)));
  }
  // Walks the controls in site order, so if two share an id the first one answers.
  HRESULT ItemByID(CDispatchCall& c) {
    const LONG nId = c.ArgI4(0);
    for (size_t i = 0; i < m_pForm->controls.size(); ++i)
      if (m_pForm->controls[i].id == nId) return c.ReturnDispatch(new CFmControlObj(m_pForm, i));
    return DISP_E_BADINDEX;
  }
  // By position, or by name (without regard to case).
  HRESULT Item(CDispatchCall& c) {
    // A string is taken as a name even if it holds digits: "2" looks for a control named 2, not
    // for the third control.
    if (c.Arg(0).vt == VT_BSTR) {
      const CString strName = c.ArgString(0);
      for (size_t i = 0; i < m_pForm->controls.size(); ++i)
        if (m_pForm->controls[i].name.CompareNoCase(strName) == 0)
          return c.ReturnDispatch(new CFmControlObj(m_pForm, i));
      return DISP_E_BADINDEX;
    }
    // Other types are coerced to a number by ArgI4. An argument left out also gets here, since Arg
    // answers it with a VT_ERROR value, and ArgI4 then raises DISP_E_PARAMNOTFOUND.
    return ItemByIndex(c);
  }

protected:
  const CDispatchTable& GetDispatchTable() const override {
    static const CDispatchTable table = CDispatchTable::Build<CFmControlsObj>({
        {DISPID_FM_ITEM, DISPATCH_METHOD, "Item", &CFmControlsObj::Item, 1},
        {DISPID_FM_COUNT, DISPATCH_PROPERTYGET, "Count", &CFmControlsObj::GetCount},
        {DISPID_FM_ITEMBYINDEX, DISPATCH_METHOD, "_GetItemByIndex", &CFmControlsObj::ItemByIndex, 1},
        {DISPID_FM_ITEMBYID, DISPATCH_METHOD, "_GetItemByID", &CFmControlsObj::ItemByID, 1},
    });
    return table;
  }

private:
  FmFormPtr m_pForm;
};

// The form object. m_pForm is never null: both creating functions pass a record, and InitNew and
// Load only ever store a new one, so the getters use it without a test.
class CFmFormObj final : public CDispatchObject {
public:
  explicit CFmFormObj(FmFormPtr pForm) : m_pForm(std::move(pForm)), m_persist(this) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    // The persistence interfaces live in a member and not in a base class, so the base's
    // QueryInterface cannot find them. A null ppv is left for the base to deal with.
    if (ppv && (riid == IID_IPersistStorage || riid == IID_IPersist)) {
      *ppv = static_cast<IPersistStorage*>(&m_persist);
      // Counts on the form object itself, which the persistence part's Release also counts down.
      AddRef();
      return S_OK;
    }
    return CDispatchObject::QueryInterface(riid, ppv);
  }

  // The collection gets the record current at this moment. After another Load the caller must ask
  // for Controls again to see the new ones.
  HRESULT GetControls(CDispatchCall& c) { return c.ReturnDispatch(new CFmControlsObj(m_pForm)); }
  HRESULT GetInsideHeight(CDispatchCall& c) { return ReturnPoints(c, m_pForm->displayedHeight); }
  HRESULT GetInsideWidth(CDispatchCall& c) { return ReturnPoints(c, m_pForm->displayedWidth); }
  // 0 none, 1 horizontal, 2 vertical, 3 both.
  HRESULT GetScrollBars(CDispatchCall& c) { return c.ReturnI4(m_pForm->scrollBarFlags & 3); }
  HRESULT GetScrollHeight(CDispatchCall& c) { return ReturnPoints(c, m_pForm->logicalHeight); }
  HRESULT GetScrollLeft(CDispatchCall& c) { return ReturnPoints(c, m_pForm->scrollLeft); }
  HRESULT GetScrollTop(CDispatchCall& c) { return ReturnPoints(c, m_pForm->scrollTop); }
  HRESULT GetScrollWidth(CDispatchCall& c) { return ReturnPoints(c, m_pForm->logicalWidth); }
  HRESULT GetFont(CDispatchCall& c) {
    return c.ReturnDispatch(m_pForm->hasFont ? new CFmFontObj(m_pForm->font) : nullptr);
  }
  HRESULT GetForeColor(CDispatchCall& c) { return c.ReturnI4(m_pForm->foreColor); }
  HRESULT GetBackColor(CDispatchCall& c) { return c.ReturnI4(m_pForm->backColor); }
  // Bit 0x4 is the enabled flag; a new FmForm has it set, so an empty form answers TRUE.
  HRESULT GetEnabled(CDispatchCall& c) { return c.ReturnBool((m_pForm->booleanProperties & 0x4) != 0); }
  HRESULT GetCaption(CDispatchCall& c) { return c.ReturnString(m_pForm->caption); }

protected:
  const CDispatchTable& GetDispatchTable() const override {
    typedef CFmFormObj T;
    static const CDispatchTable table = CDispatchTable::Build<T>({
        {DISPID_FM_CONTROLS, DISPATCH_PROPERTYGET, "Controls", &T::GetControls},
        {DISPID_FM_INSIDEHEIGHT, DISPATCH_PROPERTYGET, "InsideHeight", &T::GetInsideHeight},
        {DISPID_FM_INSIDEWIDTH, DISPATCH_PROPERTYGET, "InsideWidth", &T::GetInsideWidth},
        {DISPID_FM_SCROLLBARS, DISPATCH_PROPERTYGET, "ScrollBars", &T::GetScrollBars},
        {DISPID_FM_SCROLLHEIGHT, DISPATCH_PROPERTYGET, "ScrollHeight", &T::GetScrollHeight},
        {DISPID_FM_SCROLLLEFT, DISPATCH_PROPERTYGET, "ScrollLeft", &T::GetScrollLeft},
        {DISPID_FM_SCROLLTOP, DISPATCH_PROPERTYGET, "ScrollTop", &T::GetScrollTop},
        {DISPID_FM_SCROLLWIDTH, DISPATCH_PROPERTYGET, "ScrollWidth", &T::GetScrollWidth},
        {DISPID_FM_FONT, DISPATCH_PROPERTYGET, "Font", &T::GetFont},
        {DISPID_FM_FORECOLOR, DISPATCH_PROPERTYGET, "ForeColor", &T::GetForeColor},
        {DISPID_FM_BACKCOLOR, DISPATCH_PROPERTYGET, "BackColor", &T::GetBackColor},
        {DISPID_FM_ENABLED, DISPATCH_PROPERTYGET, "Enabled", &T::GetEnabled},
        {DISPID_FM_CAPTION, DISPATCH_PROPERTYGET, "Caption", &T::GetCaption},
    });
    return table;
  }

private:
  // The object's persistence, answered by a part of the object that shares
  // its reference count.
  class CPersist final : public IPersistStorage {
  public:
    explicit CPersist(CFmFormObj* pOwner) : m_pOwner(pOwner) {}
    // All three IUnknown methods go to the owner, so both interfaces behave as one COM object:
    // either one leads to the other, and a reference held through either keeps the whole object
    // alive.
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_pOwner->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_pOwner->AddRef(); }
    ULONG Release() override { return m_pOwner->Release(); }
    HRESULT GetClassID(CLSID* pClassID) override {
      if (!pClassID) return E_POINTER;
      *pClassID = CLSID_Forms20Form;
      return S_OK;
    }
    // S_FALSE means unchanged since the last save. That holds because the objects offer no
    // property puts.
    HRESULT IsDirty() override { return S_FALSE; }
    // Goes back to an empty form with default sizes and no controls. The storage is not used.
    HRESULT InitNew(IStorage*) override {
      m_pOwner->m_pForm = std::make_shared<const FmForm>();
      return S_OK;
    }
    HRESULT Load(IStorage* pStg) override {
      // Reads into a separate record and stores it only on success, so a damaged storage leaves
      // the previous form in place. The record can be written only here; once stored it is reached
      // through a pointer to const.
      auto pForm = std::make_shared<FmForm>();
      HRESULT hr = FmReadForm(pStg, *pForm);
      if (FAILED(hr)) return hr;
      m_pOwner->m_pForm = std::move(pForm);
      return S_OK;
    }
    // The system never saves a Forms 2.0 form.
    HRESULT Save(IStorage*, BOOL) override { return E_NOTIMPL; }
    // Nothing to do in this or in HandsOffStorage: Load copies what it needs into the record and
    // m_pForm keeps no storage pointer.
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }

  private:
    // A plain pointer with no reference added. This part is a member of its owner and dies with
    // it, and a counted reference would keep the object alive forever.
    CFmFormObj* m_pOwner;
  };

  FmFormPtr m_pForm;
  CPersist m_persist;
};

}  // namespace

// Starts with a default record, so the getters already work before InitNew or Load; InsideWidth,
// for one, answers about 113.39 points.
IUnknown* FmCreateFormControl() {
  return static_cast<IDispatch*>(new (std::nothrow) CFmFormObj(std::make_shared<const FmForm>()));
}

// Copies the whole form, controls included, so the caller may change or destroy its own afterwards
// without affecting the object.
IDispatch* FmCreateFormDispatch(const FmForm& form) { return new CFmFormObj(std::make_shared<const FmForm>(form)); }
