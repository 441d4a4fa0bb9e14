// COleVariant: construction from the system's types, ChangeType failures as
// exceptions, attach/detach, and the archive form (golden bytes, round trip,
// damaged input); COleCurrency.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "afx/Archive.h"
#include "afx/MemFile.h"
#include "com/com.h"
#include "win32/LocaleData.h"

namespace {

using Bytes = std::vector<BYTE>;

// Runs f against an archive that writes into memory and returns the bytes it wrote. Load below is
// its counterpart, so a test can store values, compare the bytes, or read them back.
Bytes Store(const std::function<void(CArchive&)>& f) {
  CMemFile mf;
  {
    CArchive ar(&mf, CArchive::store);
    f(ar);
    // Closing flushes what the archive still buffers into mf; without it the length read below
    // could come up short.
    ar.Close();
  }
  size_t n = size_t(mf.GetLength());
  // The length has to be read before this call, because Detach hands the buffer over and leaves
  // the file empty. The buffer is then ours, so it is copied and released with free.
  BYTE* p = mf.Detach();
  Bytes v(p, p + n);
  std::free(p);
  return v;
}

// Takes the bytes by value because the file works directly on this buffer, which has to stay alive
// until the archive and the file are gone. An empty input is passed as a null pointer with size 0.
void Load(Bytes bytes, const std::function<void(CArchive&)>& f) {
  CMemFile mf(bytes.empty() ? nullptr : bytes.data(), UINT(bytes.size()));
  CArchive ar(&mf, CArchive::load);
  f(ar);
}

TEST(OleVariantTest, ConstructorsGiveTheirTypes) {
  struct {
    COleVariant v;
    VARTYPE vt;
  } rows[] = {
      {COleVariant(), VT_EMPTY},
      {COleVariant("text"), VT_BSTR},
      {COleVariant(CString("text")), VT_BSTR},
      {COleVariant(BYTE(7)), VT_UI1},
      {COleVariant(short(7)), VT_I2},
      {COleVariant(short(1), VT_BOOL), VT_BOOL},
      {COleVariant(LONG(7)), VT_I4},
      {COleVariant(LONG(DISP_E_PARAMNOTFOUND), VT_ERROR), VT_ERROR},
      {COleVariant(LONGLONG(7)), VT_I8},
      {COleVariant(1.5f), VT_R4},
      {COleVariant(1.5), VT_R8},
      {COleVariant(1.5, VT_DATE), VT_DATE},
      {COleVariant(COleCurrency(1, 5000)), VT_CY},
      {COleVariant(COleDateTime(2001, 1, 1, 0, 0, 0)), VT_DATE},
  };
  for (const auto& r : rows) EXPECT_EQ(r.v.vt, r.vt);
  // A nonzero short becomes VARIANT_TRUE, so 5 is held as -1 and not as 5.
  EXPECT_EQ(COleVariant(short(5), VT_BOOL).boolVal, VARIANT_TRUE);
  COleDateTime nullDate;
  nullDate.SetStatus(COleDateTime::null);
  EXPECT_EQ(COleVariant(nullDate).vt, VT_NULL);

  COleVariant v("x");
  // raw is a plain VARIANT with no destructor, so between Detach and Attach nothing would free the
  // text. Attach empties its source, which leaves owner as the single holder.
  VARIANT raw = v.Detach();
  EXPECT_EQ(v.vt, VT_EMPTY);
  COleVariant owner;
  owner.Attach(raw);
  EXPECT_EQ(raw.vt, VT_EMPTY);
  EXPECT_STREQ(owner.bstrVal, "x");
  COleVariant moved(std::move(owner));
  EXPECT_EQ(owner.vt, VT_EMPTY);
  EXPECT_TRUE(moved == COleVariant("x"));
  EXPECT_FALSE(moved == COleVariant("y"));
  EXPECT_FALSE(COleVariant(LONG(1)) == COleVariant(short(1)));  // types differ
}

TEST(OleVariantTest, ChangeTypeThrowsOnFailure) {
  // Text and numbers convert by the user locale here, and "12.5" needs the US decimal point.
  SetLocaleForTesting(0x0409);
  COleVariant v("12.5");
  v.ChangeType(VT_R8);
  EXPECT_EQ(v.dblVal, 12.5);
  COleVariant other;
  // Converts from v into other, so v keeps its double 12.5.
  other.ChangeType(VT_I4, &v);
  EXPECT_EQ(other.lVal, 12);  // half to even
  COleVariant text("not a number");
  try {
    text.ChangeType(VT_I2);
    FAIL() << "no exception";
  } catch (COleException* e) {
    EXPECT_EQ(e->m_sc, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(e->GetErrorMessage(), "Type mismatch");
    // These exceptions are caught by pointer and the catcher deletes them, after the last use of
    // e.
    e->Delete();
  }
  EXPECT_EQ(text.vt, VT_BSTR);  // unchanged after the failure
  SetLocaleForTesting(0);
}

TEST(OleVariantTest, ArchiveForm) {
  DECIMAL dec;
  VarDecFromStr("-1.25", 0x0409, 0, &dec);
  const BYTE raw[] = {1, 2, 3};
  std::vector<COleVariant> values = {
      COleVariant(),
      COleVariant(short(-2)),
      COleVariant(LONG(70000)),
      COleVariant(short(1), VT_BOOL),
      COleVariant(1.5),
      COleVariant(36526.25, VT_DATE),
      COleVariant(COleCurrency(12, 3400)),
      COleVariant("文字"),
      COleVariant(dec),
      COleVariant(raw, 3),
      COleVariant(LONGLONG(-5)),
  };
  // All values go into one stream back to back, so a value that reads too many or too few bytes
  // also spoils those after it.
  Bytes bytes = Store([&](CArchive& ar) {
    for (const COleVariant& v : values) ar << v;
  });
  Load(bytes, [&](CArchive& ar) {
    for (const COleVariant& expected : values) {
      // Starts out holding text, so that loading has to replace an old value, even when the loaded
      // one is empty.
      COleVariant got("previous");
      ar >> got;
      EXPECT_TRUE(got == expected) << "type " << expected.vt;
    }
  });

  // Golden layout: the 16-bit type, then the value.
  EXPECT_EQ(Store([](CArchive& ar) { ar << COleVariant(short(-2)); }), (Bytes{2, 0, 0xFE, 0xFF}));
  // Type 8 is VT_BSTR, followed by a 32-bit length of 2, low byte first, and the bytes without a
  // terminator.
  EXPECT_EQ(Store([](CArchive& ar) { ar << COleVariant("ab"); }), (Bytes{8, 0, 2, 0, 0, 0, 'a', 'b'}));
  EXPECT_EQ(Store([](CArchive& ar) { ar << COleVariant(short(1), VT_BOOL); }), (Bytes{11, 0, 0xFF, 0xFF}));

  // Damaged input: a clear archive error, never a crash or a huge allocation.
  for (const Bytes& bad : {Bytes{8, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, Bytes{99, 0}, Bytes{3, 0, 1}}) {
    // The three inputs are a text that claims 0x7FFFFFFF bytes but has one, a type number the
    // archive rejects, and a VT_I4 with one of its four bytes.
    bool thrown = false;
    try {
      Load(bad, [](CArchive& ar) {
        COleVariant v;
        ar >> v;
      });
    } catch (CArchiveException* e) {
      thrown = true;
      e->Delete();
    }
    EXPECT_TRUE(thrown);
  }

  // The pointer is null, so the refusal depends on the type alone.
  COleVariant object(static_cast<IDispatch*>(nullptr));
  bool refused = false;
  try {
    Store([&](CArchive& ar) { ar << object; });
  } catch (CNotSupportedException* e) {
    refused = true;
    e->Delete();
  }
  EXPECT_TRUE(refused);
}

TEST(OleCurrencyTest, ArithmeticFormatAndParse) {
  COleCurrency a(12, 5000);
  // The amount is held in ten-thousandths: 12 * 10000 + 5000 = 125000.
  EXPECT_EQ(a.m_cur.int64, 125000);
  EXPECT_EQ(a.Format(0, 0x0409), "12.5");
  EXPECT_EQ(a.Format(0, 0x0407), "12,5");
  EXPECT_EQ((a * 2).m_cur.int64, 250000);
  EXPECT_EQ((a / 4).m_cur.int64, 31250);
  // Division by zero and overflow show up in the status and do not throw.
  EXPECT_EQ((a / 0).GetStatus(), COleCurrency::invalid);
  EXPECT_EQ((a - COleCurrency(20, 0)).Format(0, 0x0409), "-7.5");
  CY max;
  max.int64 = INT64_MAX;
  EXPECT_EQ((COleCurrency(max) + a).GetStatus(), COleCurrency::invalid);
  COleCurrency parsed;
  EXPECT_TRUE(parsed.ParseCurrency("1.234,5", 0, 0x0407));
  // In the German form "." groups digits and "," starts the fraction, so the text means 1234.5, or
  // 12345000 ten-thousandths.
  EXPECT_EQ(parsed.m_cur.int64, 12345000);
  EXPECT_FALSE(parsed.ParseCurrency("twelve", 0, 0x0409));
  EXPECT_EQ(parsed.GetStatus(), COleCurrency::invalid);
  EXPECT_EQ(parsed.Format(), "Invalid Currency");
}

}  // namespace
