// The design tests' one QApplication and form libraries in design mode.
#include "DesignEnvironment.h"

namespace {
char g_name[] = "test_formdesign";
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new CFormDesignEnvironment(g_name));
}  // namespace
