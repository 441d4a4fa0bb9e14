// Resource ids of the form designer (vyr.rc).
#pragma once

// Messages.
#define IDS_OPEN_DOCUMENT_FAILED      32788
#define IDS_BUSY_ACCESSING_DATABASE   32970
#define IDS_SQL_SELECT_INVALID        33165

#include "../shared/rules.h"
#define IDS_RULE_MESSAGE_LINE                    33236
