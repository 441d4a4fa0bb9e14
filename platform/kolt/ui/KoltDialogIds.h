// Template and control ids of the database component's own dialogs. They
// sit in a range of their own so the programs' resources never collide with
// them when both register templates.
#pragma once

enum : unsigned {
  IDD_KOLT_CONFIGURE = 31001,
  IDD_KOLT_USERINFO = 31002,

  IDC_KOLT_FILE = 31100,
  IDC_KOLT_BROWSE,
  IDC_KOLT_SERVERS,
  IDC_KOLT_LOAD_ERROR,
  IDC_KOLT_SERVER,
  IDC_KOLT_USERID,
  IDC_KOLT_PASSWORD,
  IDC_KOLT_REMEMBER,
  IDC_KOLT_BUSY_TEXT,
  IDC_KOLT_BUSY_WAIT,
  IDC_KOLT_BUSY_CANCEL,
};
