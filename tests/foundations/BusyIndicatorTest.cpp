// Busy periods: the component's indicator is shown once per connection
// however periods nest, hidden when the outermost ends, with the default
// text, style 3 and the main window as owner; the designer's form without a
// text; a second End and unwinding.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundations/BusyIndicator.h"
#include "foundations/KoltWrappers.h"
#include "tests/foundations/KoltFakeDispatch.h"

namespace {

using Id = KoltDispatch::Connection;

// The application object's side: per-connection depths, as the user
// program counts them, and the calls in order.
class CRecordingBusyHost : public IBusyPeriodHost {
public:
  int AddBusyRef(IAConnection* pConnection) override {
    log.push_back("add");
    return ++depth[pConnection];
  }
  int ReleaseBusyRef(IAConnection* pConnection) override {
    log.push_back("release");
    auto it = depth.find(pConnection);
    if (it == depth.end()) return 0;
    const int n = --it->second;
    if (n == 0) depth.erase(it);
    return n;
  }
  LONG GetBusyOwnerWindow() override { return 0x1234; }

  std::map<IAConnection*, int> depth;
  std::vector<std::string> log;
};

// A fake connection's calls as short texts: "text=...", "style=3",
// "window=4660", "show", "hide".
std::vector<std::string> StatusCalls(const CKoltFake& fake) {
  std::vector<std::string> out;
  for (const KoltRecordedCall& c : fake.calls) {
    auto arg = [&]() {
      COleVariant v(c.args.back());
      v.ChangeType(VT_BSTR);
      return std::string(v.bstrVal, SysStringLen(v.bstrVal));
    };
    switch (c.id) {
      case Id::StatusText: out.push_back("text=" + arg()); break;
      case Id::StatusStyle: out.push_back("style=" + arg()); break;
      case Id::StatusWindow: out.push_back("window=" + arg()); break;
      case Id::ShowStatus: out.push_back("show"); break;
      case Id::HideStatus: out.push_back("hide"); break;
      default: out.push_back("other"); break;
    }
  }
  return out;
}

class BusyIndicator : public ::testing::Test {
protected:
  void SetUp() override {
    m_fake = CKoltFake::Create();
    m_connection.AttachDispatch(m_fake, TRUE);
    CBusyIndicator::SetHost(&m_host);
  }
  void TearDown() override { CBusyIndicator::SetHost(nullptr); }

  CKoltFake* m_fake = nullptr;  // owned by m_connection
  IAConnection m_connection;
  CRecordingBusyHost m_host;
};

TEST_F(BusyIndicator, NestedPeriodsOnOneConnectionShowOnceAndHideWhenTheOutermostEnds) {
  {
    CBusyIndicator outer(&m_connection, "正在搜尋符合的列...");
    {
      CBusyIndicator inner(&m_connection, "正在更新列...");
      EXPECT_EQ(m_host.depth[&m_connection], 2);
    }
    EXPECT_EQ(StatusCalls(*m_fake),
              (std::vector<std::string>{"text=正在搜尋符合的列...", "style=3", "window=4660", "show"}));
  }
  EXPECT_EQ(StatusCalls(*m_fake), (std::vector<std::string>{"text=正在搜尋符合的列...", "style=3", "window=4660",
                                                             "show", "hide", "window=0"}));
  EXPECT_TRUE(m_host.depth.empty());
  EXPECT_EQ(m_host.log, (std::vector<std::string>{"add", "add", "release", "release"}));
}

TEST_F(BusyIndicator, PeriodsOnDifferentConnectionsAreIndependent) {
  CKoltFake* pOther = CKoltFake::Create();
  IAConnection other(pOther, TRUE);
  CBusyIndicator first(&m_connection, "a");
  {
    CBusyIndicator second(&other, "b");
    EXPECT_EQ(StatusCalls(*pOther), (std::vector<std::string>{"text=b", "style=3", "window=4660", "show"}));
  }
  EXPECT_EQ(StatusCalls(*pOther).back(), "window=0");
  EXPECT_EQ(StatusCalls(*m_fake).back(), "show");
}

TEST_F(BusyIndicator, AnEmptyTextShowsTheDefaultText) {
  { CBusyIndicator busy(&m_connection, CString()); }
  ASSERT_FALSE(StatusCalls(*m_fake).empty());
  EXPECT_EQ(StatusCalls(*m_fake).front(), "text=正在存取資料庫");
}

TEST_F(BusyIndicator, EndingTwiceHidesOnceAndUnwindingEndsThePeriod) {
  {
    CBusyIndicator busy(&m_connection, "x");
    busy.End();
    EXPECT_FALSE(busy.IsActive());
    busy.End();
  }
  EXPECT_EQ(StatusCalls(*m_fake),
            (std::vector<std::string>{"text=x", "style=3", "window=4660", "show", "hide", "window=0"}));
  EXPECT_EQ(m_host.log, (std::vector<std::string>{"add", "release"}));

  m_fake->calls.clear();
  try {
    CBusyIndicator busy(&m_connection, "y");
    throw 1;
  } catch (int) {
  }
  EXPECT_EQ(StatusCalls(*m_fake).back(), "window=0");
  EXPECT_TRUE(m_host.depth.empty());
}

TEST_F(BusyIndicator, TheDesignersFormsShowAndHideEachPeriodByThemselves) {
  // The designer counts nothing: its host answers 1 and 0 every time.
  struct CDesignerHost : IBusyPeriodHost {
    int AddBusyRef(IAConnection*) override { return 1; }
    int ReleaseBusyRef(IAConnection*) override { return 0; }
    LONG GetBusyOwnerWindow() override { return 7; }
  } designer;
  CBusyIndicator::SetHost(&designer);
  {
    CBusyIndicator outer(&m_connection);
    CBusyIndicator inner(&m_connection, "t");
  }
  EXPECT_EQ(StatusCalls(*m_fake), (std::vector<std::string>{"style=3", "window=7", "show", "text=t", "style=3",
                                                             "window=7", "show", "hide", "window=0", "hide",
                                                             "window=0"}));
  // Without any host (no application object yet) the same holds, with no
  // owner window.
  CBusyIndicator::SetHost(nullptr);
  m_fake->calls.clear();
  { CBusyIndicator busy(&m_connection); }
  EXPECT_EQ(StatusCalls(*m_fake), (std::vector<std::string>{"style=3", "window=0", "show", "hide", "window=0"}));
}

// Within one indication (a form opening, its list controls reading their
// values one after another) the indicator is shown once and stays, each
// period setting its text, until the outermost scope ends; a question
// meanwhile hides it and shows it again.
TEST_F(BusyIndicator, PeriodsWithinOneIndicationShareOneIndicator) {
  {
    CBusyIndicator::COneIndication one;
    { CBusyIndicator a(&m_connection, "a"); }
    {
      CBusyIndicator::COneIndication nested;
      CBusyIndicator b(&m_connection, "b");
    }
    { CBusyIndicator::CHiddenWhileAsking asking; }
    EXPECT_TRUE(m_host.depth.empty());
  }
  EXPECT_EQ(StatusCalls(*m_fake), (std::vector<std::string>{"text=a", "style=3", "window=4660", "show", "text=b",
                                                             "style=3", "window=4660", "show", "hide", "show", "hide",
                                                             "window=0"}));
  // Afterwards each period shows and hides by itself again.
  m_fake->calls.clear();
  { CBusyIndicator c(&m_connection, "c"); }
  EXPECT_EQ(StatusCalls(*m_fake),
            (std::vector<std::string>{"text=c", "style=3", "window=4660", "show", "hide", "window=0"}));
}

TEST_F(BusyIndicator, AConnectionWithoutAnObjectStartsNothing) {
  IAConnection none;
  CBusyIndicator busy(&none, "x");
  EXPECT_FALSE(busy.IsActive());
  EXPECT_TRUE(m_host.log.empty());
}

}  // namespace
