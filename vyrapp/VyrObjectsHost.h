// The designer program's answers to its form objects (value-source captions
// from the application, scrolling from the designer view), installed at
// start-up.
#pragma once

void InstallDesignerObjectsHost();
