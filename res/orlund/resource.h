// Resource ids of the user program (orlund.rc).
#pragma once

// Messages.
#define IDS_OPEN_DOCUMENT_FAILED      32788
#define IDS_RESTART_FOR_CHANGES       32856
#define IDS_INIT_FAILED               32947
#define IDS_NO_SERVERS_DEFINED        32957
#define IDS_OLE_INIT_FAILED           32994
#define IDS_SEARCHING_ROWS            33000
#define IDS_CONFIRM_UPDATE_N_ROWS     33003
#define IDS_CONFIRM_UPDATE_ONE_ROW    33004
#define IDS_UPDATING_ROW              33005
#define IDS_FORMNAME_NEEDS_OWNER      33034
#define IDS_FORMNAME_NEEDS_SERVER     33035
