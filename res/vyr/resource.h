// Resource ids of the form designer (vyr.rc).
#pragma once

// Messages.
#define IDS_OPEN_DOCUMENT_FAILED      32788
#define IDS_BUSY_ACCESSING_DATABASE   32970
#define IDS_SQL_SELECT_INVALID        33165
#define IDS_VYR_SELECT_SERVER         32839
#define IDS_VYR_STARTUP_FAILED        32947
#define IDS_VYR_CONNECTING_SERVER     32976

#include "../shared/rules.h"
#define IDS_RULE_MESSAGE_LINE                    33236
