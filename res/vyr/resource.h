// Resource ids of the form designer (vyr.rc).
#pragma once

// Messages.
#define IDS_OPEN_DOCUMENT_FAILED      32788
