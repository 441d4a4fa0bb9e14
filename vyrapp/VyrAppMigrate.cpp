/*
 * Runs the form migration wizard as a modal dialog and starts the migration only when the dialog
 * ends through Finish.
 */
#include "afx/CmdTarget.h"
#include "designerwizards/MigrateWiz.h"
#include "res/vyr/resource.h"
#include "ui/PropertySheet.h"
#include "vyrapp/VyrApp.h"

void CVyrApp::OnFileMigrateForms() {
  vyr::CMigrateWiz wizard(IDS_VYR_MIGRATE_FORMS, nullptr, 0);
  wizard.AddPages();
  if (wizard.DoModal() == ID_WIZFINISH) wizard.MigrateForms();
}

void CVyrApp::OnUpdateFileMigrateForms(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
