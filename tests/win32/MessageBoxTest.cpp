// The scripted message-box responder and the presenter hook.
#include <gtest/gtest.h>

#include "tests/win32/TestSupport.h"
#include "win32/MessageBoxResponder.h"

// Message boxes get their answers from a queue here: ExpectMessageBox adds an answer, each box
// takes the next one, and the box is recorded with its text, caption and type. A box that no
// queued answer fits goes to the unexpected-box handler and gets a dismissing answer. An installed
// presenter answers in place of the queue. This state outlives a single call, so the cases that
// install hooks reset it first.
TEST_F(MessageBoxTest, ExpectedBoxesAreAnsweredAndRecorded) {
  ExpectMessageBox(IDYES, "1 列");
  ExpectMessageBox(IDRETRY);
  EXPECT_EQ(MessageBoxA(nullptr, "將更新資料庫中的 1 列。", "Quenzel", MB_YESNO | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(MessageBoxA(nullptr, "again?", nullptr, MB_RETRYCANCEL), IDRETRY);
  const auto& shown = ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "將更新資料庫中的 1 列。");
  EXPECT_EQ(shown[0].caption, "Quenzel");
  EXPECT_EQ(shown[0].type, UINT(MB_YESNO | MB_ICONQUESTION));
  EXPECT_TRUE(shown[0].expected);
  EXPECT_EQ(shown[1].caption, "Error");  // the caption of a box without one
}

// These cases install their own hook to see the failures a test would get.
TEST(MessageBoxResponderTest, UnexpectedBoxesAreReportedAndDismissed) {
  ResetMessageBoxes();
  std::vector<std::string> problems;
  SetUnexpectedMessageBoxHandler([&](const std::string& p) { problems.push_back(p); });
  // The answer is the way out that the buttons offer: Cancel where there is one, No for a plain
  // yes/no box.
  struct Case {
    UINT type;
    int answer;
  } cases[] = {{MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNO, IDNO}, {MB_YESNOCANCEL, IDCANCEL},
               {MB_RETRYCANCEL, IDCANCEL}, {MB_ABORTRETRYIGNORE, IDABORT}};
  for (const auto& c : cases) EXPECT_EQ(MessageBoxA(nullptr, "surprise", "T", c.type), c.answer);
  EXPECT_EQ(problems.size(), std::size(cases));
  EXPECT_NE(problems[0].find("unexpected message box: \"surprise\""), std::string::npos);

  // An expectation whose text does not match is a failure too.
  problems.clear();
  ExpectMessageBox(IDYES, "Delete");
  EXPECT_EQ(MessageBoxA(nullptr, "Update 3 rows?", "T", MB_YESNO), IDNO);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("does not contain the expected \"Delete\""), std::string::npos);
  EXPECT_FALSE(ShownMessageBoxes().back().expected);
  // The expectation that did not match is used up as well, so it cannot answer a later box.
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  // The handler refers to the local problems list, so it must go before this function returns.
  SetUnexpectedMessageBoxHandler(nullptr);
  ResetMessageBoxes();
}

TEST(MessageBoxResponderTest, PresenterTakesOverFromTheScript) {
  ResetMessageBoxes();
  MessageBoxCall seen;
  SetMessageBoxPresenter([&](HWND, const MessageBoxCall& call) {
    seen = call;
    return IDIGNORE;
  });
  EXPECT_EQ(ShowMessageBox(nullptr, "text", "cap", MB_ABORTRETRYIGNORE | MB_HELP, 33003), IDIGNORE);
  // The presenter writes to the local seen, so it must not outlive this case.
  SetMessageBoxPresenter(nullptr);
  EXPECT_EQ(seen.text, "text");
  EXPECT_EQ(seen.helpId, 33003u);
  EXPECT_TRUE(ShownMessageBoxes().empty());
}
