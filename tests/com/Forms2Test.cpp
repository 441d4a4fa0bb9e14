// The Forms 2.0 Form control over a real persisted form: the form's
// measures, every control with what callers read of it (through dispatch
// calls, as the conversion of old forms reads them), the kinds told apart
// by the names a control knows, and damaged form streams, which fail the
// load with a status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CompoundFileWriter.h"
#include "OleFailure.h"
#include "com/ClassFactory.h"
#include "com/DispatchDriver.h"
#include "com/Forms2.h"
#include "com/Storage.h"

namespace forms2_test {

using namespace cfb_test;

const std::string kFixture = std::string(ORLUND_FIXTURES) + "/forms2/userform-controls.bin";

// The fixture's form storage, opened.
IStorage* OpenFormStorage() {
  IStorage* pRoot = nullptr;
  IStorage* pForm = nullptr;
  if (SUCCEEDED(StgOpenStorage(kFixture.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &pRoot))) {
    pRoot->OpenStorage("UserFormTEST1", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &pForm);
    pRoot->Release();
  }
  return pForm;
}

// The Form control made by its class id and loaded from the storage, as a
// container makes it.
HRESULT LoadFormControl(IStorage* pStorage, COleDispatchDriver& form) {
  IPersistStorage* pPersist = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_Forms20Form, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistStorage,
                                reinterpret_cast<void**>(&pPersist));
  if (FAILED(hr)) return hr;
  hr = pPersist->Load(pStorage);
  IDispatch* pDisp = nullptr;
  if (SUCCEEDED(hr)) hr = pPersist->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDisp));
  pPersist->Release();
  if (SUCCEEDED(hr)) form.AttachDispatch(pDisp);
  return hr;
}

float Points(COleDispatchDriver& d, DISPID id) {
  float f = 0;
  d.GetProperty(id, VT_R4, &f);
  return f;
}
LONG Long(COleDispatchDriver& d, DISPID id) {
  LONG n = 0;
  d.GetProperty(id, VT_I4, &n);
  return n;
}
BOOL Bool(COleDispatchDriver& d, DISPID id) {
  BOOL b = FALSE;
  d.GetProperty(id, VT_BOOL, &b);
  return b;
}
std::string Text(COleDispatchDriver& d, DISPID id) {
  CString s;
  d.GetProperty(id, VT_BSTR, &s);
  return std::string(s);
}

// The first of the names the conversion asks for that the control knows.
std::string KindName(COleDispatchDriver& control) {
  for (const char* name : {"Style", "TakeFocusOnClick", "EnterKeyBehavior", "Caption"}) {
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    if (control.m_lpDispatch->GetIDsOfNames(IID_NULL, names, 1, 0x400, &id) == S_OK) return name;
  }
  return "-";
}

// One line per control: what the conversion reads of it.
std::string Describe(COleDispatchDriver& c) {
  std::ostringstream out;
  LONG id = 0;
  c.InvokeHelper(DISPID_FM_ID, DISPATCH_METHOD, VT_I4, &id, nullptr);
  out << Text(c, DISPID_FM_NAME) << " id " << id << " tab " << Long(c, DISPID_FM_TABINDEX) << " kind "
      << KindName(c);
  out.setf(std::ios::fixed);
  out.precision(2);
  out << " at " << Points(c, DISPID_FM_LEFT) << "," << Points(c, DISPID_FM_TOP) << " size "
      << Points(c, DISPID_FM_WIDTH) << "x" << Points(c, DISPID_FM_HEIGHT);
  out << (Bool(c, DISPID_FM_VISIBLE) ? " visible" : " hidden") << (Bool(c, DISPID_FM_TABSTOP) ? " tabstop" : "");
  return out.str();
}

TEST(Forms2Test, TheRealFormListsItsControlsInSiteOrder) {
  IStorage* pStorage = OpenFormStorage();
  ASSERT_NE(pStorage, nullptr);
  COleDispatchDriver form;
  ASSERT_EQ(LoadFormControl(pStorage, form), S_OK);
  pStorage->Release();

  // 14790 x 12382 HIMETRIC inside, no scroll bars.
  EXPECT_NEAR(Points(form, DISPID_FM_INSIDEWIDTH), 419.24f, 0.01f);
  EXPECT_NEAR(Points(form, DISPID_FM_INSIDEHEIGHT), 350.99f, 0.01f);
  EXPECT_EQ(Long(form, DISPID_FM_SCROLLBARS), 0);
  EXPECT_EQ(Points(form, DISPID_FM_SCROLLWIDTH), 0.0f);

  LPDISPATCH pControls = nullptr;
  form.GetProperty(DISPID_FM_CONTROLS, VT_DISPATCH, &pControls);
  COleDispatchDriver controls(pControls);
  ASSERT_EQ(Long(controls, DISPID_FM_COUNT), 14);
  std::vector<std::string> lines;
  for (LONG i = 0; i < 14; ++i) {
    LPDISPATCH pControl = nullptr;
    controls.InvokeHelper(DISPID_FM_ITEMBYINDEX, DISPATCH_METHOD, VT_DISPATCH, &pControl, VTS_I4, i);
    COleDispatchDriver control(pControl);
    lines.push_back(Describe(control));
  }
  // Site order; Frame1 and MultiPage1 are measured in their own storages;
  // of tab strips, scroll bars, spin buttons and images only the site is
  // read.
  const std::vector<std::string> expected = {
      "Label1 id 1 tab 0 kind Caption at 54.00,11.99 size 42.01x18.00 visible",
      "TextBox1 id 2 tab 1 kind EnterKeyBehavior at 137.99,24.01 size 44.25x15.76 visible tabstop",
      "ComboBox1 id 3 tab 2 kind Style at 240.01,11.99 size 83.99x60.01 visible tabstop",
      "CheckBox1 id 5 tab 4 kind Caption at 204.01,101.99 size 36.00x24.01 visible tabstop",
      "OptionButton1 id 6 tab 5 kind Caption at 288.00,101.99 size 42.01x24.01 visible tabstop",
      "ToggleButton1 id 7 tab 6 kind Caption at 78.01,155.99 size 41.98x42.01 visible tabstop",
      "Frame1 id 8 tab 7 kind Caption at 132.01,144.00 size 84.02x65.99 visible tabstop",
      "TabStrip1 id 10 tab 8 kind - at 276.01,144.00 size 0.00x0.00 visible tabstop",
      "CommandButton1 id 9 tab 9 kind TakeFocusOnClick at 234.00,180.00 size 18.00x11.99 visible tabstop",
      "MultiPage1 id 12 tab 10 kind - at 6.01,222.01 size 113.98x108.00 visible tabstop",
      "ScrollBar1 id 16 tab 11 kind - at 144.00,227.99 size 0.00x0.00 visible tabstop",
      "SpinButton1 id 17 tab 12 kind - at 191.99,240.01 size 0.00x0.00 visible tabstop",
      "Image1 id 18 tab 13 kind - at 263.99,270.00 size 0.00x0.00 visible tabstop",
      "ListBox1 id 4 tab 3 kind - at 78.01,78.01 size 83.99x54.03 visible tabstop",
  };
  EXPECT_EQ(lines, expected);
}

class Forms2ControlTest : public ::testing::Test {
protected:
  void SetUp() override {
    IStorage* pStorage = OpenFormStorage();
    ASSERT_NE(pStorage, nullptr);
    ASSERT_EQ(LoadFormControl(pStorage, m_form), S_OK);
    pStorage->Release();
    LPDISPATCH p = nullptr;
    m_form.GetProperty(DISPID_FM_CONTROLS, VT_DISPATCH, &p);
    m_controls.AttachDispatch(p);
  }
  COleDispatchDriver ById(LONG id) {
    LPDISPATCH p = nullptr;
    m_controls.InvokeHelper(DISPID_FM_ITEMBYID, DISPATCH_METHOD, VT_DISPATCH, &p, VTS_I4, id);
    return COleDispatchDriver(p);
  }
  COleDispatchDriver m_form;
  COleDispatchDriver m_controls;
};

TEST_F(Forms2ControlTest, EachKindAnswersWhatItStores) {
  COleDispatchDriver label = ById(1), text = ById(2), combo = ById(3), check = ById(5), button = ById(9), frame = ById(8);
  EXPECT_EQ(Text(label, DISPID_FM_CAPTION), "Label1-test");
  EXPECT_EQ(Long(label, DISPID_FM_LABELTEXTALIGN), 1);
  EXPECT_EQ(Long(label, DISPID_FM_FORECOLOR), LONG(0x80000012));
  EXPECT_TRUE(Bool(label, DISPID_FM_ENABLED));

  EXPECT_EQ(Text(text, DISPID_FM_PASSWORDCHAR), "&");
  EXPECT_EQ(Text(text, DISPID_FM_VALUE), "heyhey");
  EXPECT_EQ(Long(text, DISPID_FM_MAXLENGTH), 0);
  EXPECT_FALSE(Bool(text, DISPID_FM_MULTILINE));
  EXPECT_TRUE(Bool(text, DISPID_FM_WORDWRAP));
  EXPECT_FALSE(Bool(text, DISPID_FM_LOCKED));
  EXPECT_EQ(Long(text, DISPID_FM_CTLSCROLLBARS), 0);
  EXPECT_EQ(Long(text, DISPID_FM_TEXTALIGN), 1);
  EXPECT_EQ(Long(text, DISPID_FM_BACKCOLOR), LONG(0x80000005));

  // The combo box is stored disabled.
  EXPECT_FALSE(Bool(combo, DISPID_FM_ENABLED));
  EXPECT_EQ(Long(combo, DISPID_FM_STYLE), 0);
  EXPECT_EQ(Text(combo, DISPID_FM_VALUE), "none dd");
  EXPECT_EQ(Text(check, DISPID_FM_CAPTION), "mouahaha");
  EXPECT_EQ(Text(button, DISPID_FM_CAPTION), "CommandButton1");
  EXPECT_TRUE(Bool(button, DISPID_FM_TAKEFOCUSONCLICK));
  EXPECT_FALSE(Bool(button, DISPID_FM_DEFAULT));
  EXPECT_FALSE(Bool(button, DISPID_FM_LOCKED));
  EXPECT_EQ(Text(frame, DISPID_FM_CAPTION), "Frame1");

  // The fonts: Tahoma 8.25 points, regular, western character set.
  for (COleDispatchDriver* c : {&label, &text, &button, &frame}) {
    LPDISPATCH p = nullptr;
    c->GetProperty(DISPID_FM_FONT, VT_DISPATCH, &p);
    ASSERT_NE(p, nullptr);
    COleDispatchDriver font(p);
    CY size{};
    font.GetProperty(DISPID_FM_FONTSIZE, VT_CY, &size);
    EXPECT_EQ(Text(font, DISPID_FM_FONTNAME), "Tahoma");
    EXPECT_EQ(size.int64, 82500);
    EXPECT_EQ(Long(font, DISPID_FM_FONTWEIGHT), 400);
    EXPECT_EQ(Long(font, DISPID_FM_FONTCHARSET), 0);
    EXPECT_FALSE(Bool(font, DISPID_FM_FONTITALIC));
  }
}

TEST_F(Forms2ControlTest, MembersOfOtherKindsAreNotThere) {
  COleDispatchDriver label = ById(1), text = ById(2);
  EXPECT_EQ(OleFailure([&] { Long(label, DISPID_FM_MAXLENGTH); }), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(OleFailure([&] { Text(text, DISPID_FM_CAPTION); }), DISP_E_MEMBERNOTFOUND);
  COleDispatchDriver scrollBar = ById(16);
  EXPECT_EQ(OleFailure([&] { Long(scrollBar, DISPID_FM_FORECOLOR); }), DISP_E_MEMBERNOTFOUND);
  // The extender's Object is the control.
  LPDISPATCH p = nullptr;
  text.GetProperty(DISPID_FM_OBJECT, VT_DISPATCH, &p);
  COleDispatchDriver inner(p);
  EXPECT_EQ(Text(inner, DISPID_FM_NAME), "TextBox1");
  EXPECT_EQ(KindName(inner), "EnterKeyBehavior");
}

TEST_F(Forms2ControlTest, TheCollectionFindsByPositionIdAndName) {
  COleDispatchDriver button = ById(9);
  EXPECT_EQ(Text(button, DISPID_FM_NAME), "CommandButton1");
  EXPECT_EQ(OleFailure([&] { ById(99); }), DISP_E_BADINDEX);
  EXPECT_EQ(OleFailure([&] {
              LPDISPATCH q = nullptr;
              m_controls.InvokeHelper(DISPID_FM_ITEMBYINDEX, DISPATCH_METHOD, VT_DISPATCH, &q, VTS_I4, 14);
            }),
            DISP_E_BADINDEX);
  LPDISPATCH p = nullptr;
  m_controls.InvokeHelper(DISPID_FM_ITEM, DISPATCH_METHOD, VT_DISPATCH, &p, VTS_BSTR, "listbox1");
  COleDispatchDriver list(p);
  EXPECT_EQ(Text(list, DISPID_FM_NAME), "ListBox1");
}

// The form's two streams, for damaging.
struct FormStreams {
  std::vector<BYTE> f, o;
};
FormStreams FixtureStreams() {
  FormStreams s;
  IStorage* pStorage = OpenFormStorage();
  if (!pStorage) return s;
  s.f = CfbReadStream(pStorage, "f");
  s.o = CfbReadStream(pStorage, "o");
  pStorage->Release();
  return s;
}

TEST(Forms2Test, DamagedStreamsFailTheLoad) {
  const FormStreams good = FixtureStreams();
  ASSERT_EQ(good.f.size(), 711u);
  FmForm form;
  ASSERT_EQ(FmParseForm(good.f.data(), good.f.size(), good.o.data(), good.o.size(), form), S_OK);
  struct Case {
    const char* what;
    void (*apply)(FormStreams& s);
  };
  const Case cases[] = {
      {"the form's stream cut short", [](FormStreams& s) { s.f.resize(300); }},
      {"the form's version", [](FormStreams& s) { s.f[1] = 3; }},
      {"the form's count past the stream", [](FormStreams& s) { PutLe16(s.f, 2, 0xFFF0); }},
      {"more sites than bytes for them", [](FormStreams& s) { PutLe32(s.f, 0x4B, 0x10000000); }},
      {"site bytes past the stream", [](FormStreams& s) { PutLe32(s.f, 0x4F, 0x7FFFFFF0); }},
      {"a site of an unknown type", [](FormStreams& s) { s.f[0x55] = 2; }},
      {"a site's count past its bytes", [](FormStreams& s) { PutLe16(s.f, 0x59, 0x7FFF); }},
      {"a name longer than its site", [](FormStreams& s) { PutLe32(s.f, 0x5F, 0x80000FFF); }},
      {"an object larger than the object stream", [](FormStreams& s) { PutLe32(s.f, 0x6F, 0x100000); }},
      {"the object stream cut short", [](FormStreams& s) { s.o.resize(40); }},
      {"a label of another version", [](FormStreams& s) { s.o[1] = 7; }},
      {"text properties past the object", [](FormStreams& s) { PutLe16(s.o, 0x26, 0x7FFF); }},
      {"a caption of odd length in two-byte characters", [](FormStreams& s) { PutLe32(s.o, 8, 11); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FormStreams s = good;
    c.apply(s);
    EXPECT_EQ(FmParseForm(s.f.data(), s.f.size(), s.o.data(), s.o.size(), form), CTL_E_INVALIDFILEFORMAT);
  }
}

// Random damage: the reader fails or succeeds, never reads past a stream
// (the sanitizer build watches).
TEST(Forms2Test, RandomDamageNeverReadsOutsideTheStreams) {
  const FormStreams good = FixtureStreams();
  std::mt19937 random(5u);
  int loaded = 0;
  for (int round = 0; round < 3000; ++round) {
    FormStreams s = good;
    std::vector<BYTE>& target = random() % 2 ? s.f : s.o;
    for (int k = 0; k < 1 + int(random() % 4); ++k) target[random() % target.size()] = BYTE(random());
    FmForm form;
    if (FmParseForm(s.f.data(), s.f.size(), s.o.data(), s.o.size(), form) == S_OK) ++loaded;
  }
  EXPECT_GT(loaded, 0);
}

// Tab indexes are each control's own, 0 to count - 1, whatever the file
// says: a repeated one goes after the first in site order.
TEST(Forms2Test, RepeatedTabIndexesAreNumberedApart) {
  FormStreams s = FixtureStreams();
  PutLe16(s.f, 0x73, 5);  // Label1 takes OptionButton1's tab index
  FmForm form;
  ASSERT_EQ(FmParseForm(s.f.data(), s.f.size(), s.o.data(), s.o.size(), form), S_OK);
  std::vector<int> seen(form.controls.size(), 0);
  for (const FmControl& c : form.controls) ++seen[size_t(c.tabIndex)];
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), std::ptrdiff_t(form.controls.size()));
  EXPECT_EQ(form.controls[0].name, "Label1");
  EXPECT_EQ(form.controls[0].tabIndex, 4);
  EXPECT_EQ(form.controls[4].name, "OptionButton1");
  EXPECT_EQ(form.controls[4].tabIndex, 5);
}

// A form copied into a file of its own: a missing stream or a frame whose
// storage is missing fails the load.
TEST(Forms2Test, AFormStorageNeedsItsStreamsAndFrames) {
  IStorage* pStorage = OpenFormStorage();
  ASSERT_NE(pStorage, nullptr);
  const CfbNode tree = CfbTree(pStorage, "");
  pStorage->Release();
  auto without = [&](const char* name) {
    CfbNode copy = tree;
    copy.children.erase(std::remove_if(copy.children.begin(), copy.children.end(),
                                       [&](const CfbNode& n) { return n.name == name; }),
                        copy.children.end());
    return WriteCompoundFile(copy);
  };
  const struct {
    const char* removed;
    HRESULT hr;
  } cases[] = {{"\x01CompObj", S_OK}, {"f", CTL_E_INVALIDFILEFORMAT}, {"o", CTL_E_INVALIDFILEFORMAT},
               {"i08", CTL_E_INVALIDFILEFORMAT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.removed);
    IStorage* pCopy = nullptr;
    ASSERT_EQ(CfbOpenBytes(without(c.removed), &pCopy), S_OK);
    COleDispatchDriver form;
    EXPECT_EQ(LoadFormControl(pCopy, form), c.hr);
    pCopy->Release();
  }
}

}  // namespace forms2_test
