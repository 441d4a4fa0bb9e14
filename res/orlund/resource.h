// Resource ids of the user program (orlund.rc).
#pragma once

// Main frame, form templates and commands.
#define IDR_MAINFRAME                 3
#define IDR_FORM_QOJ                  4
#define IDR_FORM_VYR                  15
#define IDR_FORM_FSE                  16
#define IDD_ABOUTBOX                  100
#define IDC_ABOUT_VERSION             10429
// Commands that both programs have carry the same number in the form designer's header: 5002 is
// opening from the server there too, and so are 5011 (options), 5035 (SQLID) and 5057 (progress
// pane). Each program compiles its own header, so changing a number here does not change it there.
#define ID_OPEN_FROM_SERVER           5002
#define ID_EDIT_LAUNCH                5005
#define ID_EDIT_ZOOM                  5013
#define ID_VIEW_OPTIONS               5011
#define ID_EDIT_TABLE                 5014
#define ID_SET_CURRENT_SQLID          5035
#define ID_PROGRESS_PANE              5057
// The name marks the first of a run. The next id in this list is 5084, which leaves 5068 to 5083,
// sixteen values, so keep new commands out of that gap.
#define ID_RECENT_FSE_FIRST           5068
#define ID_OPEN_OBJECT_LIST           5084
// Again the first of a run: 5085 to 5100 have no name here, sixteen values, until the media
// commands start at 5101.
#define ID_RECENT_WIZARD_FIRST        5085
#define IDS_LOADING                   33254
#define IDS_OBJECT_LIST_TITLE         33318
#define IDS_OPERATOR_NAMES            33124
// In the form designer's header 33443 is IDS_OPENFORM_REFRESH, another string altogether. A string
// number therefore means something only together with the module whose string table it is loaded
// from.
#define IDS_FORM_FILES_PATTERNS       33443
#define IDS_FORM_FILES_FILTER         33444
#define IDS_CANNOT_DROP_DIRECTORY     33194
// The designer's header gives the same two names the values 248 and 249. Source that uses them
// must be compiled separately against each header, and one source file cannot take in both headers
// without redefining the macros to another value.
#define IDB_LIST_CHECKS               1029
#define IDB_LIST_CHECKS_MASK          1030

// Captions of the keywords stored in forms.
#define IDS_ACTION_SEARCH             32934
// These captions follow no numeric order (search 32934, insert 32818, update 32949), so a caption
// cannot be found by adding an action's index to a first id. Each keyword has to be paired with
// its id explicitly.
#define IDS_ACTION_INSERT             32818
#define IDS_ACTION_UPDATE             32949
#define IDS_ACTION_DELETE             32792
#define IDS_ACTION_NEXT_ROW           32835
#define IDS_ACTION_PREV_ROW           33076
#define IDS_ACTION_EXECUTE            33110
#define IDS_ACTION_OPEN               33188
#define IDS_ACTION_SQL                33190
#define IDS_ACTION_LOB                33249
#define IDS_ACTION_CLEAR              32779
#define IDS_ACTION_REVERT             32857
#define IDS_ACTION_COMMIT             32845
#define IDS_ACTION_CLOSE              32780
#define IDS_ACTION_HELP               32815
#define IDS_ACTION_EXIT               32807
#define IDS_ACTION_REFRESH            33041
#define IDS_ACTION_LAUNCH             33058
#define IDS_ACTION_MULTIPLE           33223
#define IDS_ACTION_CURRENT            33264
#define IDS_ACTION_UPDATE_SET         32951
#define IDS_ACTION_UPDATE_WHERE       32952
#define IDS_ACTION_LITERAL            32821
#define IDS_ACTION_NULL               32842
#define IDS_ACTION_DEFAULT_VALUE      32791
#define IDS_ACTION_SPECIAL_REGISTER   33086
// The designer's rule texts use the same two numbers, 32846 and 32774, as IDS_RULES_OR_WORD and
// IDS_RULES_AND_WORD.
#define IDS_ACTION_OR                 32846
#define IDS_ACTION_AND                32774
#define IDS_ACTION_IS                 33128

// Messages.
#define IDS_OPEN_DOCUMENT_FAILED      32788
#define IDS_RESTART_FOR_CHANGES       32856
#define IDS_INIT_FAILED               32947
#define IDS_NO_SERVERS_DEFINED        32957
#define IDS_OLE_INIT_FAILED           32994
#define IDS_SEARCHING_ROWS            33000
// One row has its own wording instead of the counted one, so the caller chooses by the count, and
// a change of text has to be made in both strings. The delete questions, 32800 and 32803, are
// paired in the same way.
#define IDS_CONFIRM_UPDATE_N_ROWS     33003
#define IDS_CONFIRM_UPDATE_ONE_ROW    33004
#define IDS_UPDATING_ROW              33005
#define IDS_FORMNAME_NEEDS_OWNER      33034
#define IDS_FORMNAME_NEEDS_SERVER     33035
#define IDS_CURRENT_DATE              33070
#define IDS_CURRENT_TIME              33074
#define IDS_LAUNCH_FAILED             33030
#define IDS_EDIT_LOB_DONE             33209
#define IDS_EXPR_MISSING_QUOTE        33325
#define IDS_EXPR_UNBALANCED           33321
#define IDS_EXPR_INVALID_CHAR         33296
#define IDS_EXPR_EMPTY                33287
#define IDS_EXPR_INTERNAL             33293
#define IDS_EXPR_SYNTAX               33331
#define IDS_SOURCE_EXPLICIT_LIST      32808
#define IDS_SOURCE_EXISTING_VALUES    32806
#define IDS_SOURCE_SELECT_STATEMENT   32937
// The strings from 33950 up stand apart from the rest; the next lower string number in either
// program's own list is 33493.
#define IDS_LOB_BAD_FILE_TYPE         33950
#define IDS_LOB_CONFIRM_PROGRAM       33951
#define IDS_BUSY_ACCESSING_DATABASE   32970
#define IDS_KEY_CHILD_ROWS            33155
#define IDS_KEY_CHANGE_HEADER         33156
#define IDS_KEY_CHANGE_TOTAL          33157
#define IDS_SQL_SELECT_INVALID        33165

#include "../shared/rules.h"

// Opening forms.
#define IDS_CONVERTING_OLD_FORM       32783
#define IDS_LOAD_ERROR_CODE           32787
#define IDS_INITIALIZING_FORM         32902
#define IDS_FETCHING_FORM             32996
#define IDS_FORM_NOT_ON_SERVER        33306
#define IDS_XML_WITHOUT_FORM          33342
#define IDS_EMPTY_FORM                33355

// Large-object viewers: the LOB viewer window (its media buttons, slider
// popup and tools menus), the LOB type association and extension mapping
// dialogs, and the zoom dialog.
#define IDR_LOB_MEDIA_TOOLS           13
#define IDR_LOB_TEXT_TOOLS            14
#define IDD_ZOOM                      126
#define IDD_LOB_ASSOCIATION           179
#define IDD_EXTENSION_MAPPING         182
#define IDD_LOB_SLIDER                198
#define IDI_LOB_STEP_FORWARD          3015
#define IDI_LOB_PLAY                  3017
#define IDI_LOB_STEP_BACK             3018
#define IDI_LOB_STOP                  3019
// A string despite its place among the commands, directly below the progress pane at 5057.
// Frameworks of the MFC kind look up a command's prompt by the command's own number, so 5056
// should not be given to a command.
#define IDS_LOB_IMAGE_CODE            5056
#define ID_MCI_REPEAT                 5101
#define ID_MCI_RESET_ALL              5102
#define ID_MCI_SPEED                  5103
#define ID_MCI_VOLUME                 5104
#define ID_MCI_ZOOM                   5105
#define ID_TEXT_ALIGN_CENTER          5106
#define ID_TEXT_ALIGN_LEFT            5107
#define ID_TEXT_ALIGN_RIGHT           5108
#define ID_TEXT_BOLD                  5109
#define ID_TEXT_COLOR                 5110
#define ID_TEXT_FONT                  5111
#define ID_TEXT_ITALIC                5112
#define ID_TEXT_BULLET                5113
#define ID_TEXT_UNDERLINE             5114
// The mapping dialog's add, delete, list and modify ids, and its template 182, have the same
// values in the designer as IDC_VYR_MAPPING_* and IDD_VYR_EXTENSION_MAPPING.
#define IDC_MAPPING_ADD               10014
#define IDC_MAPPING_DELETE            10015
#define IDC_MAPPING_LIST              10109
#define IDC_LOB_EXTENSION             10355
#define IDC_LOB_MAPPED_COLUMN         10356
// The two choices are not neighbours: 10361 lies between them without a name here, so a loop or
// range from one to the other takes in an id that belongs to neither.
#define IDC_LOB_BY_EXTENSION          10360
#define IDC_LOB_BY_MAPPING            10362
#define IDC_LOB_MAPPING               10368
#define IDC_MAPPING_MODIFY            10369
#define IDC_LOB_SLIDER                10473
#define IDC_ZOOM_ADVANCED             10478
#define IDC_ZOOM_DIGITS               10479
#define IDC_ZOOM_TEXT                 10480
#define IDC_ZOOM_BINARY               10481
#define IDC_ZOOM_HEX                  10482
#define IDC_ZOOM_TEXT_GROUP           10483
#define IDC_ZOOM_ADVANCED_GROUP       10484
#define IDS_LOB                       33215  // the string of IDS_LOB_FILE_PREFIX
#define IDS_MAPPING_EXTENSION         33216
#define IDS_MAPPING_VALUE             33217
#define IDS_ZOOM_ADVANCED             33271

// The form view's engine and its dialogs.
#define IDD_SERVER_DIALOG             127
#define IDC_SERVER_LIST               10105
#define IDS_CONNECTING                32773
#define IDS_DEFAULT_ONLY_ON_INSERT    32794
#define IDS_CONFIRM_DELETE_N_ROWS     32800
#define IDS_CONFIRM_DELETE_ONE_ROW    32803
#define IDS_AN_ERROR_OCCURRED         32814
#define IDS_DELETING_ROW              32830
#define IDS_INSERTING_ROW             32933
#define IDS_CONFIRM_INSERT_ONE_ROW    32939
#define IDS_NO_CHANGES                32990
#define IDS_FETCH_NEEDS_SEARCH        32991
#define IDS_NO_MORE_ROWS              32992
#define IDS_FETCHING_ROW              32995
#define IDS_ROLLBACK_N_CHANGES        32998
#define IDS_SERVER_NOT_DEFINED        33001
#define IDS_TABLE_CHANGED             33002
#define IDS_FETCHING_DATA             33024
#define IDS_NO_CURSOR_WITH_HOLD       33025
#define IDS_SQL_STATEMENT_ERROR       33195
// One table entry serves this name and IDS_LOB, so editing its text changes what the users of both
// names get.
#define IDS_LOB_FILE_PREFIX           33215
#define IDS_DELETE_ALL_ROWS           33281
#define IDS_NO_COLUMN_VALUES          33305
#define IDS_NO_PRIMARY_CHANGES        33421
#define IDS_ROW_CHANGED_SINCE_READ    33960
#define IDS_SEVERAL_ROWS_MATCH        33961
#define IDS_ROW_NOT_IDENTIFIED        33962
#define IDS_CONNECTION_LOST           33963
// The grid data source: its messages and the commit and row-conflict
// dialogs.
#define IDD_GRID_ROW_CONFLICT         177
#define IDD_GRID_COMMIT_LOCK          196
#define IDC_GRID_DIALOG_ICON          10475
// 6 is also the value of Windows' IDYES, so a dialog result of 6 cannot be told from Yes by its
// number. IDOK (1) and IDCANCEL (2) remain distinct from it.
#define IDC_GRID_COMMIT_UPDATE        6
#define IDS_GRID_ROW_LIMIT_EXCEEDED   33131
// Separate from the keyword caption IDS_ACTION_AND (32774), so the joining word of a message can
// be worded without touching the one shown for rules and forms.
#define IDS_GRID_SENTENCE_AND         33126
#define IDS_GRID_ACTION_DELETED       33193
#define IDS_GRID_ROW_NOT_WRITTEN      33196
#define IDS_GRID_ACTION_INSERTED      33207
#define IDS_GRID_INSERT_N_ROWS        33208
#define IDS_GRID_ACTION_UPDATED       33214
#define IDS_GRID_DEPENDENT_ROWS_N     33218
#define IDS_GRID_FORMULAS_READ_ROW    33278
#define IDS_GRID_LOCK_KEPT            33327
#define IDS_GRID_CONTINUE_WORD        33354
