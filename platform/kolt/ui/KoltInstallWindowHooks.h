// Gives the database component its windows: registers the templates of its
// dialogs and installs the hooks through which the component shows the
// configuration dialog, the user ID and password dialog and the busy
// indicator. The programs call it once at start-up, after
// AfxInitWindowLayer; calling it again changes nothing.
#pragma once

void KoltInstallWindowHooks();
