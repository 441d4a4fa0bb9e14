// Resource ids of the form designer (vyr.rc).
#pragma once

// Messages.
#define IDS_OPEN_DOCUMENT_FAILED      32788
// This name and its two neighbours among the messages, 32788 and 33165, also stand in the user
// program's header with equal values. The preprocessor accepts a macro defined twice with the same
// text, but not quietly with a different one, so keep the values equal.
#define IDS_BUSY_ACCESSING_DATABASE   32970
#define IDS_SQL_SELECT_INVALID        33165
#define IDS_VYR_SELECT_SERVER         32839
// The user program has this number under another name, IDS_INIT_FAILED. The same holds for 32957
// (no servers), 32856 (restart for changes) and 33254 (loading), so look for a counterpart by
// number and not by name.
#define IDS_VYR_STARTUP_FAILED        32947
#define IDS_VYR_CONNECTING_SERVER     32976

// The application: main frame (menu, icon) and form windows (menu and
// document string), the about box.
#define IDR_VYR_MAINFRAME             1
#define IDR_VYR_FORM                  2
// A number has to be unique only within its use: dialog templates, bitmaps, menus and strings are
// looked up separately, and control ids count within one dialog. Commands are stricter, because
// one frame can receive them all as WM_COMMAND.
#define IDD_VYR_ABOUTBOX              100
#define IDC_VYR_ABOUT_VERSION         10429

// Commands of the application and of the form document.
#define ID_VYR_IMPORT_SCREEN          5001
#define ID_VYR_OPEN_FROM_SERVER       5002
#define ID_VYR_SAVE_TO_SERVER         5003
#define ID_VYR_SET_SQLID              5035
#define ID_VYR_FORM_WIZARD            5047
#define ID_VYR_MIGRATE_FORMS          5058
// The form's static package and its applet page.
#define ID_VYR_BIND_PACKAGE           5015
#define ID_VYR_REVERT_DYNAMIC         5016
#define ID_VYR_GENERATE_HTML          5017

// Start-up and application commands.
#define IDS_VYR_NO_SERVERS            32957
#define IDS_VYR_FORM_NOT_FOUND        32968
#define IDS_VYR_FORM_WIZARD           32984
#define IDS_VYR_MIGRATE_FORMS         33258
#define IDS_VYR_VALUES_EXPLICIT_LIST  33437
#define IDS_VYR_VALUES_UNBOUND        33440
#define IDS_VYR_VALUES_SELECT         33446

#include "../shared/rules.h"
// Set here, after the shared rule strings, and not in the user program's own list, which includes
// the same rules.h. A number added to either program's list has to be checked against that shared
// header as well.
#define IDS_RULE_MESSAGE_LINE                    33236

// Server selection, open-from-server, save-to-server, loading-objects and
// CURRENT SQLID dialogs.
#define IDD_VYR_OPEN_FROM_SERVER      118
#define IDD_VYR_SAVE_TO_SERVER        125
#define IDD_VYR_SELECT_SERVER         127
#define IDD_VYR_LOADING_OBJECTS       132
#define IDD_VYR_SET_SQLID             166
#define IDC_VYR_OPEN_LIST             10017
#define IDC_VYR_SAVE_SHARE            10034
#define IDC_VYR_OPEN_SERVER           10048
#define IDC_VYR_SAVE_COMMENT          10059
// 10069 and 10070 mean name and owner in the form wizard too (IDC_FORMWIZ_NAME,
// IDC_FORMWIZ_OWNER); 10069 is also the control's name on the attributes page and 10070 the
// package's owner. The macros are independent, so renumbering one leaves the others, and their
// templates, as they were.
#define IDC_VYR_FORM_NAME             10069
#define IDC_VYR_FORM_OWNER            10070
#define IDC_VYR_SERVER_LIST           10105
#define IDC_VYR_LOADING_PROGRESS      10115
#define IDC_VYR_OPEN_NAME_LABEL       10128
#define IDC_VYR_OPEN_OWNER_LABEL      10129
#define IDC_VYR_OPEN_SERVER_LABEL     10131
#define IDC_VYR_SQLID_REMEMBER        10316
#define IDC_VYR_SQLID_SERVER          10318
#define IDC_VYR_SQLID_VALUE           10319
#define IDC_VYR_SQLID_SERVER_LABEL    10323
#define IDS_VYR_ERROR_OCCURRED        32814
#define IDS_VYR_LOADING_SCREENS       32822
#define IDS_VYR_NEED_OWNER_AND_NAME   32829
#define IDS_VYR_SAVE_FORM_ON          32932

// The main frame: its bars and status panes.
#define IDB_STANDARD_BAR              171
#define ID_VYR_FORM_RULES             5009
#define ID_VYR_VIEW_OPTIONS           5011
#define ID_VYR_RUN_FORM               5012
#define ID_VYR_PROPERTIES             5042
#define ID_VYR_PROGRESS_PANE          5057
// Far above the other commands, and above 32768 where most of the strings begin. It still fits the
// 16 bits that WM_COMMAND has for an id, whose limit is 65535.
#define ID_CORVEL_CONTENTS            60416
#define IDS_VYR_RESTART_FOR_CHANGES   32856
#define IDS_VYR_BAR_STANDARD          32965
#define IDS_VYR_BAR_LAYOUT            32966
#define IDS_VYR_BAR_FORMAT            32967
// The layout bar: its picture strip and its control id, which is also the
// View menu's command that shows and hides it.
#define IDB_VYR_LAYOUT_BAR            167
// Because the command and the bar's window have one number, the bar to show or hide can be found
// directly from the command id. Giving them two numbers would need a mapping between them. 28544
// and 28550 are taken by the form window's bars.
#define ID_VYR_LAYOUT_BAR             28545
#define IDS_VYR_LOADING               33254

// The form window: its object bar, the form view's commands and context
// menus, and their messages.
#define IDB_VYR_OBJECT_BAR            154
#define IDR_VYR_MENU_OBJECT           5
#define IDR_VYR_MENU_FORM             6
#define IDR_VYR_MENU_LAYOUT           178
#define ID_VYR_SET_SERVER             5007
#define ID_VYR_SIZE_TO_CONTENT        5008
// Not the same command as ID_VYR_SET_SQLID (5035): this one belongs to the form window and that
// one to the application, so each needs its own menu entry and handler.
#define ID_VYR_VIEW_SET_SQLID         5034
#define ID_VYR_SET_USER_INFO          5043
// The five conversions are consecutive, 5125 to 5129, so one range handler can cover them and get
// the target kind by subtraction: for the list box, 5127 - 5125 = 2. A sixth kind would keep the
// run whole only at 5130.
#define ID_VYR_TO_COMBOBOX            5125
#define ID_VYR_TO_EDITBOX             5126
#define ID_VYR_TO_LISTBOX             5127
#define ID_VYR_TO_LISTCTRL            5128
#define ID_VYR_TO_MULTIEDITBOX        5129
#define ID_VYR_OBJECT_BAR_CTRL        28550
#define ID_VYR_OBJECT_COMBO_BAR       28544
// The object-kinds bar (28544): its picture strip and caption.
#define IDB_VYR_KIND_BAR              160
#define IDS_VYR_BAR_OBJECT_KINDS      32977
#define IDS_VYR_NO_PROPERTIES         32836
#define IDS_VYR_FORM_PROPERTIES       32851
#define IDS_VYR_CONTROL_HAS_RULES     32962
#define IDS_VYR_THE_FORM              32974
#define IDS_VYR_SETTING_USER_INFO     32975
// Two outcomes with a message each, 33036 for raised and 33037 for kept.
#define IDS_VYR_SCROLL_RAISED         33036
#define IDS_VYR_SCROLL_KEPT           33037
#define IDS_VYR_STATIC_NO_BINDINGS    33093
#define IDS_VYR_STATIC_NO_PROPERTIES  33094
#define IDS_VYR_STATIC_REVERT         33095
// Old-format forms converted: settings no designer object carries.
#define IDS_VYR_OLD_LOCKED            32972
#define IDS_VYR_OLD_UPPER_PASSWORD    32973

// The designer objects' own properties: the anchors that stand in for the
// library's stretching properties, with their choices, the list box's
// multi-column flag and the LOB image's picture file.
#define IDS_VYR_PROP_MULTICOLUMN      30065
// The property strings 30065 and 30071 to 30081 are the only ones in this list below 32768. 30066
// to 30070 have no name here.
#define IDS_VYR_PROP_ANCHORHORZ       30071
#define IDS_VYR_PROP_ANCHORVERT       30072
// The edges alternate between the axes: left, right and left-right are 30073, 30075 and 30077,
// while top, bottom and top-bottom are 30074, 30076 and 30078. The choices of one axis are thus
// two apart, and centre (30079) and proportional (30080) break that step, so a list for one axis
// should name its ids.
#define IDS_VYR_ANCHOR_LEFT           30073
#define IDS_VYR_ANCHOR_TOP            30074
#define IDS_VYR_ANCHOR_RIGHT          30075
#define IDS_VYR_ANCHOR_BOTTOM         30076
#define IDS_VYR_ANCHOR_LEFT_RIGHT     30077
#define IDS_VYR_ANCHOR_TOP_BOTTOM     30078
#define IDS_VYR_ANCHOR_CENTRE         30079
#define IDS_VYR_ANCHOR_PROPORTIONAL   30080
#define IDS_VYR_PROP_FILENAME         30081
// The editable lists' check boxes.
#define IDB_LIST_CHECKS               248
// Picture and mask belong together and have to be replaced as a pair with the same layout. The
// user program uses the same names for 1029 and 1030, so shared source gets whichever pair its
// header defines.
#define IDB_LIST_CHECKS_MASK          249

// The control attributes sheet; the general, name and LOB general pages.
#define IDD_ATTRIB_GENERAL            107
#define IDD_ATTRIB_NAME               108
#define IDD_ATTRIB_GNRL_LOB           185
// The five ignore boxes are not one run: select, update set and update where are 10027 to 10029,
// but insert is 10387 and delete 10497. Code that treats them alike has to list them.
#define IDC_ATTRIB_IGNORE_SELECT      10027
#define IDC_ATTRIB_IGNORE_UPDATE_SET  10028
#define IDC_ATTRIB_IGNORE_UPDATE_WHERE 10029
#define IDC_ATTRIB_CAPTION            10057
#define IDC_ATTRIB_DEFAULT_VALUE      10064
#define IDC_ATTRIB_NAME               10069
#define IDC_ATTRIB_DEFAULT_LABEL      10075
#define IDC_ATTRIB_ALLOW_TABLE_EDIT   10210
#define IDC_ATTRIB_COMMIT_SCOPE       10260
#define IDC_ATTRIB_COMMIT_SCOPE_LABEL 10261
#define IDC_ATTRIB_DEFAULT_KIND       10371
#define IDC_ATTRIB_LOB_EXTERNAL       10380
#define IDC_ATTRIB_LOB_MENU_TOOLS     10381
#define IDC_ATTRIB_IGNORE_INSERT      10387
#define IDC_ATTRIB_LOB_DISPLAY        10403
#define IDC_ATTRIB_LOB_DISPLAY_LABEL  10404
#define IDC_ATTRIB_IGNORE_DELETE      10497
#define IDS_ATTRIB_CAPTION_BUTTON     32769
// 32777 is also IDS_ACTPG_ATTRIBUTES, so a new text for this caption shows up wherever the action
// pages load that name.
#define IDS_ATTRIB_CAPTION_PLAIN      32777
#define IDS_ATTRIB_CAPTION_COMBOBOX   32782
#define IDS_ATTRIB_NAME_REQUIRED      32837
#define IDS_ATTRIB_NAME_TAKEN         41500
#define IDS_ATTRIB_CAPTION_TEXTBOX    32944
#define IDS_ATTRIB_CAPTION_LISTBOX    32981
// The scopes are consecutive in the order cell, row, end (33119 to 33121), so a zero-based choice
// can be added to the first id: choice 2 gives 33121. Reordering the strings would silently change
// what such a choice shows.
#define IDS_ATTRIB_COMMIT_CELL        33119
#define IDS_ATTRIB_COMMIT_ROW         33120
#define IDS_ATTRIB_COMMIT_END         33121
#define IDS_ATTRIB_CAPTION_CHECKBOX   33227
// This run joins directly onto the LOB format page's strings, which end at 33479, and 33484
// follows for the default row. There is no free number between 33446 and 33484 for a further kind.
#define IDS_ATTRIB_LOB_PICTURE        33480
#define IDS_ATTRIB_LOB_MULTIMEDIA     33481
#define IDS_ATTRIB_LOB_TEXT           33482
#define IDS_ATTRIB_LOB_RECOGNISE      33483
#define IDS_ATTRIB_DEFAULT_ROW        33484
#define IDS_ATTRIB_CAPTION_LISTCTRL   33489
#define IDS_ATTRIB_CAPTION_GRID       33490
#define IDS_ATTRIB_CAPTION_LOB        33491

// The column, value source and default result pages.
#define IDD_VYR_COLUMN_PAGE           102
#define IDD_VYR_SOURCE_PAGE           103
#define IDD_VYR_SELECT_COLUMN         150
#define IDD_VYR_DEFAULT_PAGE          184
#define IDC_VYR_COLUMN_TABLES         10011
#define IDC_VYR_COLUMN_HINT           10040
// 10099 is the main list of five places: this page, the sort dialog, the link-controls dialog, the
// list column format page and the form wizard's column page. Code that handles it must already
// know which window it is in.
#define IDC_VYR_COLUMN_LIST           10099
#define IDC_VYR_COLUMN_CLEAR          10211
// Add, down, remove and up (10014, 10016, 10021, 10023) have the same numbers on the rules
// wizard's value dialog, so list-editing code written against the numbers fits both. Changing one
// set alone would end that.
#define IDC_VYR_SOURCE_ADD            10014
#define IDC_VYR_SOURCE_DOWN           10016
#define IDC_VYR_SOURCE_REMOVE         10021
#define IDC_VYR_SOURCE_UP             10023
#define IDC_VYR_SOURCE_KIND           10043
#define IDC_VYR_SOURCE_ENTRY          10081
#define IDC_VYR_SOURCE_LIST           10100
#define IDC_VYR_SOURCE_STATEMENT      10134
#define IDC_VYR_SOURCE_LINK           10208
#define IDC_VYR_SOURCE_KIND_TEXT      10259
#define IDC_VYR_SELECT_COLUMN_LIST    10209
#define IDC_VYR_DEFAULT_HINT          10348
#define IDC_VYR_DEFAULT_LIST          10425
#define IDS_VYR_RESULT_COLUMN         32781
#define IDS_VYR_COLUMN_NO_TABLES      32841
#define IDS_VYR_COLUMN_CHOOSE         32943
#define IDS_VYR_DEFAULT_VALUE         33088
#define IDS_VYR_DEFAULT_NO_SOURCE     33116
#define IDS_VYR_DEFAULT_HINT          33248

// The form properties sheet; its general, join and sort pages.
#define IDD_VYR_JOIN                  114
#define IDD_VYR_PANEL_GENERAL         120
#define IDD_VYR_PANEL_JOIN            121
#define IDD_VYR_PANEL_SORT            122
#define IDD_VYR_SORT                  128
// The move, add and delete buttons have one set of ids without a page in their names, while the
// lists are told apart: joins 10104, sorts 10106. Code common to the pages has to choose the list
// by page.
#define IDC_VYR_PANEL_MOVE_DOWN       10008
#define IDC_VYR_PANEL_MOVE_UP         10009
#define IDC_VYR_PANEL_ADD             10014
#define IDC_VYR_PANEL_DELETE          10015
// Both sides of a join are numbered alike: side 2 is side 1 plus one, for the columns (10038,
// 10039) and for the tables (10050, 10051). Swapping only one of the pairs would match a table
// with the other table's columns.
#define IDC_VYR_JOIN_COLUMNS1         10038
#define IDC_VYR_JOIN_COLUMNS2         10039
#define IDC_VYR_GENERAL_FOCUS         10042
#define IDC_VYR_JOIN_TABLE1           10050
#define IDC_VYR_JOIN_TABLE2           10051
#define IDC_VYR_GENERAL_COMMIT        10074
#define IDC_VYR_SORT_COLUMNS          10099
#define IDC_VYR_PANEL_JOIN_LIST       10104
#define IDC_VYR_PANEL_SORT_LIST       10106
#define IDC_VYR_SORT_ASCENDING        10117
#define IDC_VYR_SORT_DESCENDING       10118
#define IDC_VYR_GENERAL_COMMIT_SPIN   10126
#define IDC_VYR_GENERAL_ACTION        10161
#define IDC_VYR_GENERAL_INITIAL       10162
#define IDC_VYR_GENERAL_SHOW_FILE     10499
#define IDC_VYR_GENERAL_JDBC_URL      10504
#define IDS_VYR_SORT_ASCENDING_BY     32776
#define IDS_VYR_DATA_TYPE_HEADING     32786
#define IDS_VYR_SORT_DESCENDING_BY    32796
#define IDS_VYR_JOIN_TYPES_DIFFER     32817

// The tables page and its Add table dialog; the object list.
#define IDD_VYR_OBJECT_LIST           117
#define IDD_VYR_TABLES_PAGE           123
#define IDD_VYR_ADD_TABLE             130
#define IDD_VYR_REFRESH_FORM          170
// A dialog button numbered among the commands, as are 5055 and 5059 to 5063 further down. A click
// and a menu command both arrive as WM_COMMAND with this id, so do not hand these numbers out
// again to a menu.
#define IDC_VYR_OBJLIST_DELETE        5004
#define IDC_VYR_TABLES_ADD            10002
#define IDC_VYR_ADD_TABLE_LIST        10018
#define IDC_VYR_TABLES_SET_PRIMARY    10019
#define IDC_VYR_OBJLIST_REFRESH       10020
#define IDC_VYR_TABLES_DELETE         10022
#define IDC_VYR_TABLES_PRIMARY        10073
#define IDC_VYR_OBJLIST_LIST          10108
// Equal to the object list's IDC_VYR_OBJLIST_LIST and the form wizard's IDC_FORMWIZ_TABLE_LIST.
// The three lists sit in different windows, so GetDlgItem finds the right one only when called on
// the right window.
#define IDC_VYR_TABLES_LIST           10108
#define IDC_VYR_OBJLIST_TYPE          10310
#define IDC_VYR_OBJLIST_DATABASE      10311
#define IDC_VYR_OBJLIST_TABLESPACE    10312
#define IDC_VYR_OBJLIST_DATABASE_LABEL 10313
#define IDC_VYR_OBJLIST_TABLESPACE_LABEL 10314
#define IDC_VYR_OBJLIST_TYPE_LABEL    10315
#define IDC_VYR_TABLES_REFRESH        10329
#define IDC_VYR_REFRESH_CHANGES       10334
#define IDC_VYR_REFRESH_PROMPT        10343
#define IDC_VYR_OBJLIST_ADD_TO_LIST   10486
#define IDS_VYR_PRIMARY_DELETE_ASK    32771
#define IDS_VYR_TABLE_DELETE_ASK      32795
#define IDS_VYR_FORM_LIST_ERROR       32804
#define IDS_VYR_TABLE_LIST_ERROR      32805
#define IDS_VYR_LOADING_TABLES        32823
#define IDS_VYR_COLUMN_NAME           32825
#define IDS_VYR_NEED_TABLE_NAME       32832
#define IDS_VYR_TABLE_NOT_FOUND       32840
#define IDS_VYR_ADD_CAPTION           32843
#define IDS_VYR_CLOSE_CAPTION         32844
#define IDS_VYR_COLUMN_OWNER          32849
#define IDS_VYR_COLUMN_REMARKS        32853
#define IDS_VYR_SELECT_PRIMARY        32936
#define IDS_VYR_SELECT_TABLE_DELETE   32938
#define IDS_VYR_NEED_PRIMARY          32955
#define IDS_VYR_LOADING_FORMS         32969
#define IDS_VYR_LISTING_TABLES        32986
#define IDS_VYR_LISTING_FORMS         32987
// The user program has 32990 as IDS_NO_CHANGES.
#define IDS_VYR_TABLE_UNCHANGED       32990
#define IDS_VYR_TYPE_TABLE            33022
#define IDS_VYR_DELETE_FORM_ASK       33026
#define IDS_VYR_DELETING_FORM         33027
#define IDS_VYR_DELETE_FORM_FAILED    33028
#define IDS_VYR_OPEN_CAPTION          33029
#define IDS_VYR_COLUMN_TYPE           33087
#define IDS_VYR_JOIN_NEEDED           33113
#define IDS_VYR_TYPE_ALIAS            33132
#define IDS_VYR_COLUMN_DATABASE       33136
#define IDS_VYR_COLUMN_TABLESPACE     33142
#define IDS_VYR_TYPE_ALL              33144
#define IDS_VYR_TYPE_VIEW             33145
#define IDS_VYR_FSE_NOT_DELETED       33164
#define IDS_VYR_FSE_NOT_OPENED        33166
#define IDS_VYR_REFRESH_ITEM_JOINS    33182
#define IDS_VYR_REFRESH_COLUMN_USED   33187
#define IDS_VYR_REFRESH_ITEM_RULES    33189
#define IDS_VYR_REFRESH_ITEM_SORTS    33191
// Added, dropped and updated are the three results of comparing a table again, numbered 33220 to
// 33222. The items they can be reported for have ids of their own, 33182 to 33191, which are not
// consecutive.
#define IDS_VYR_REFRESH_ADDED         33220
#define IDS_VYR_REFRESH_DROPPED       33221
#define IDS_VYR_REFRESH_UPDATED       33222
// Strings from 41300 up are scattered over the sections they serve: 41300 and 41301, 41400, 41500,
// 41510, 41600 to 41603 and 41617. Search the whole list before taking the next number, since
// 41601, for example, is a migration message.
#define IDS_VYR_REFRESH_CONDITIONS_DROPPED 41600
// An object that is not found has a message for its type: table 32840, alias 33420, view 33423,
// and 33422 for an object in general. The number skipped here, 33421, is IDS_NO_PRIMARY_CHANGES in
// the user program.
#define IDS_VYR_ALIAS_NOT_FOUND       33420
#define IDS_VYR_OBJECT_NOT_FOUND      33422
#define IDS_VYR_VIEW_NOT_FOUND        33423

// The designer objects' further windows and properties.

// The refresh frequency page and its select-controls dialog.
#define IDD_ATTRIB_REFREQ             105
#define IDD_ATTRIB_SELECT_CONTROLS    145
// The choices on this page are not one run: 10061, 10062, 10066 and 10159. A call such as
// CheckRadioButton over the whole span would also take in the page's own list at 10158, so set and
// clear them one by one.
#define IDC_ATTRIB_REFRESH_ONCE       10061
#define IDC_ATTRIB_REFRESH_FETCH      10062
#define IDC_ATTRIB_REFRESH_SEARCH     10066
#define IDC_ATTRIB_REFRESH_LIST       10158
#define IDC_ATTRIB_REFRESH_CHANGE     10159
// Remove comes before add in both pairs: 10149 and 10150 for one control, 10169 and 10170 for all.
// The action page's refresh-controls child uses the same six numbers for its buttons and lists, so
// the moving logic can be common to both; the two labels exist only here.
#define IDC_SELCTRL_REMOVE            10149
#define IDC_SELCTRL_ADD               10150
#define IDC_SELCTRL_AVAILABLE         10152
#define IDC_SELCTRL_CHOSEN            10153
#define IDC_SELCTRL_AVAILABLE_LABEL   10154
#define IDC_SELCTRL_CHOSEN_LABEL      10155
#define IDC_SELCTRL_REMOVE_ALL        10169
#define IDC_SELCTRL_ADD_ALL           10170

// The LOB format page and its image, media and text child pages.
#define IDD_ATTRIB_FMT_LOB            186
#define IDD_ATTRIB_FMT_LOB_IMAGE      187
#define IDD_ATTRIB_FMT_LOB_MCI        188
#define IDD_ATTRIB_FMT_LOB_TXT        189
#define IDC_LOBFMT_INFO               10084
#define IDC_LOBFMT_TXT_READONLY       10353
#define IDC_LOBFMT_MCI_AUTOPLAY       10383
#define IDC_LOBFMT_TXT_KEEP_SEL       10388
#define IDC_LOBFMT_TXT_NONPRINTABLE   10389
#define IDC_LOBFMT_MCI_REWIND         10391
#define IDC_LOBFMT_MCI_ERRORS         10393
#define IDC_LOBFMT_MCI_TRACKBAR       10395
#define IDC_LOBFMT_TXT_WORDWRAP       10396
#define IDC_LOBFMT_MCI_BUTTONS        10399
#define IDC_LOBFMT_TXT_ALIGN          10400
#define IDC_LOBFMT_IMG_PRESENTATION   10401
#define IDC_LOBFMT_IMG_FORMAT         10402
#define IDC_LOBFMT_MCI_FORMAT         10405
#define IDC_LOBFMT_IMG_RASTER         10408
#define IDC_LOBFMT_TXT_SCROLL         10409
#define IDC_LOBFMT_IMG_STRETCH        10411
#define IDC_LOBFMT_SPIN               10430
#define IDS_LOBFMT_UNBOUND            32810
#define IDS_LOBFMT_NONE               33051
#define IDS_LOBFMT_BY_IMAGE           33237
#define IDS_LOBFMT_BY_MCI             33238
#define IDS_LOBFMT_BY_TEXT            33239
// Automatic stands directly before the picture formats, so counted from 33448 it is 0, bitmap 1,
// JPEG 2 and PNG 3. A format inserted in the middle would shift the ones after it.
#define IDS_LOBFMT_AUTOMATIC          33448
#define IDS_LOBFMT_IMG_BMP            33449
#define IDS_LOBFMT_IMG_JPEG           33450
#define IDS_LOBFMT_IMG_PNG            33451
#define IDS_LOBFMT_IMG_ICO            33452
#define IDS_LOBFMT_IMG_CUR            33453
#define IDS_LOBFMT_PRES_ACTUAL        33454
#define IDS_LOBFMT_PRES_STRETCH       33455
#define IDS_LOBFMT_PRES_FIT_WIDTH     33456
#define IDS_LOBFMT_PRES_FIT_HEIGHT    33457
#define IDS_LOBFMT_PRES_BEST_FIT      33458
// The order delete, and, or, halftone is not that of GDI's constants, where STRETCH_ANDSCANS is 1,
// STRETCH_ORSCANS 2, STRETCH_DELETESCANS 3 and STRETCH_HALFTONE 4. A stretch mode therefore cannot
// be computed from the distance to this id; delete would come out as the lowest mode instead of 3.
#define IDS_LOBFMT_STRETCH_DELETE     33459
#define IDS_LOBFMT_STRETCH_AND        33460
#define IDS_LOBFMT_STRETCH_OR         33461
#define IDS_LOBFMT_STRETCH_HALFTONE   33462
#define IDS_LOBFMT_RASTER_AS_IS       33463
#define IDS_LOBFMT_RASTER_INVERTED    33464
// The groups follow each other without a gap: media formats 33465 to 33470, buttons to 33473,
// scrolling to 33476, alignment to 33479. An added choice cannot extend its own run, so code that
// adds an index to a first id would have to change with it.
#define IDS_LOBFMT_MCI_MPEG           33465
#define IDS_LOBFMT_MCI_AVI            33466
#define IDS_LOBFMT_MCI_MP3            33467
#define IDS_LOBFMT_MCI_WAV            33468
#define IDS_LOBFMT_MCI_MID            33469
#define IDS_LOBFMT_MCI_RMI            33470
#define IDS_LOBFMT_BUTTONS_NONE       33471
#define IDS_LOBFMT_BUTTONS_PLAY_STOP  33472
#define IDS_LOBFMT_BUTTONS_ALL        33473
#define IDS_LOBFMT_SCROLL_BOTH        33474
#define IDS_LOBFMT_SCROLL_VERT        33475
#define IDS_LOBFMT_SCROLL_HORZ        33476
#define IDS_LOBFMT_ALIGN_LEFT         33477
#define IDS_LOBFMT_ALIGN_RIGHT        33478
#define IDS_LOBFMT_ALIGN_CENTRE       33479

// The check-box values page (CAttribCheckValuesPg).
#define IDD_ATTRIB_CHECK_VALUES       190
#define IDC_CHECK_STATE               10397
#define IDC_CHECK_OPERATOR            10398
#define IDC_CHECK_COMPARE_VALUE       10413
// The page has two checked and cleared pairs, 10414 with 10415 for the refer values and 10416 with
// 10417 for the others. Their labels are 10436 with 10439 and 10437 with 10440, so in both pairs
// the label for cleared is three above the one for checked.
#define IDC_CHECK_REFER_CHECKED       10414
#define IDC_CHECK_REFER_CLEARED       10415
#define IDC_CHECK_CHECKED_VALUE       10416
#define IDC_CHECK_CLEARED_VALUE       10417
#define IDC_CHECK_DATABASE_GROUP      10433
#define IDC_CHECK_REFER_GROUP         10434
#define IDC_CHECK_REFER_CHECKED_LABEL 10436
#define IDC_CHECK_CHECKED_LABEL       10437
#define IDC_CHECK_REFER_CLEARED_LABEL 10439
#define IDC_CHECK_CLEARED_LABEL       10440
#define IDC_CHECK_WRITE_GROUP         10448

// The replacement values page (CAttribReplacePg) and its dialog.
#define IDD_ATTRIB_REPLACE            109
#define IDD_REPLACE_VALUE             124
#define IDC_REPLACE_TEST_SQL          5062
#define IDC_REPLACE_ADD               10001
#define IDC_REPLACE_CHANGE            10004
#define IDC_REPLACE_DELETE            10006
#define IDC_REPLACE_ACTION            10041
#define IDC_REPLACE_KIND              10046
#define IDC_REPLACE_TEXT              10081
#define IDC_REPLACE_LIST              10107
// 32768 is 0x8000, the lowest number in this list for a string outside the property strings.
// Commands stay below it, except the help contents at 60416.
#define IDS_REPLACE_COLUMN_ACTION     32768
#define IDS_REPLACE_COLUMN_KIND       32854
#define IDS_REPLACE_COLUMN_TEXT       32855
#define IDS_REPLACE_SQL_TESTED        33224
#define IDS_REPLACE_TOO_MANY          41510

// The button action pages and their child pages; the value format and list
// column format pages (templates; strings the pages share).
#define IDD_ATTRIB_BTN_ACTION         101
// The outer page; 208 to 214 are its seven child pages in alphabetical order of their names. The
// order says nothing about how actions are numbered, so an action has to be paired with its
// template explicitly.
#define IDD_ATTRIB_ADV_BTN            207
#define IDD_ATTRIB_ADV_EXEC           208
#define IDD_ATTRIB_ADV_LAUNCH_LOB     209
#define IDD_ATTRIB_ADV_MULTI          210
#define IDD_ATTRIB_ADV_OPEN_FORM      211
#define IDD_ATTRIB_ADV_REFRESH        212
#define IDD_ATTRIB_ADV_RUN_CTRL       213
#define IDD_ATTRIB_ADV_RUN_SQL        214
#define IDD_ATTRIB_FORMAT             106
#define IDD_ATTRIB_FORMAT_LC          129
#define IDC_ATTRIB_ACTION_LIST        10151
#define IDS_NUMFMT_WHEN_FETCHED       32812
#define IDS_NUMFMT_EXPLICIT_LIST      33114
#define IDS_NUMFMT_CURRENCY           33046
#define IDS_NUMFMT_PERCENT            33052
#define IDS_NUMFMT_SCIENTIFIC         33054
#define IDS_NUMFMT_THOUSANDS          33055

// The open-form child page, the open-form dialog and the link-controls
// dialog.
#define IDD_OPEN_FORM                 169
#define IDD_LINK_CONTROLS             172
#define IDC_ADVOPEN_LOCATION          10089
#define IDC_ADVOPEN_FORM              10336
#define IDC_ADVOPEN_OPTIONS           10506
#define IDC_ADVOPEN_LINKS             10102
#define IDC_ADVOPEN_CHANGE            10375
// Add and delete take 3 and 4, the values of Windows' IDABORT and IDRETRY. They come in as
// ordinary button commands; the dialog manager gives Enter and Escape a meaning through 1 and 2
// only, and those must stay with OK and Cancel.
#define IDC_OPENFORM_ADD              3
#define IDC_OPENFORM_DELETE           4
#define IDC_OPENFORM_LOCATION         10501
// The form field has this number on the open-form child page as well, but its neighbours do not
// match: location is 10501 here and 10089 there, and the links are 10338 here and 10102 there.
#define IDC_OPENFORM_FORM             10336
#define IDC_OPENFORM_BROWSE           10330
#define IDC_OPENFORM_CLOSE_CURRENT    10331
#define IDC_OPENFORM_REFRESH          10333
#define IDC_OPENFORM_FIND_ROWS        10498
#define IDC_OPENFORM_DEFAULT_PATH     10500
#define IDC_OPENFORM_OVERLAPPED       10496
#define IDC_OPENFORM_LINKS            10338
#define IDC_LINK_SOURCE_LIST          10099
#define IDC_LINK_TARGET_LIST          10339
#define IDC_LINK_SOURCE_NAME          10349
#define IDC_LINK_TARGET_NAME          10346
#define IDS_OPENFORM_TITLE            33173
#define IDS_OPENFORM_SELECT_KIND      32937
#define IDS_OPENFORM_LINK_MISSING     33177
#define IDS_OPENFORM_DROP_LINKS       33184
#define IDS_OPENFORM_UNKNOWN_SERVER   33253
#define IDS_OPENFORM_OVERLAPPED       33434
#define IDS_OPENFORM_CLOSE_CURRENT    33435
#define IDS_OPENFORM_FIND_ROWS        33438
#define IDS_OPENFORM_FROM_FILE        33441
#define IDS_OPENFORM_FROM_SERVER      33442
#define IDS_OPENFORM_REFRESH          33443
#define IDS_OPENFORM_DEFAULT_PATH     33447

// The rules wizard (templates; its caption).
#define IDD_WIZ_ACTION                133
// The page templates from 133 to 143 are in alphabetical order of their names, which is not the
// order of steps: the summary is 141 and the value list 142. The wizard's sequence has to come
// from the code that adds or chooses pages.
#define IDD_WIZ_BETWEEN_VALUE         134
#define IDD_WIZ_CONNECTOR             135
#define IDD_WIZ_CONTROLS              136
#define IDD_WIZ_ERR_MESSAGE           137
#define IDD_WIZ_RULES                 138
#define IDD_WIZ_SELECT_STATEMENT      139
#define IDD_WIZ_SINGLE_VALUE          140
#define IDD_WIZ_SUMMARY               141
#define IDD_WIZ_VALUE_LIST            142
#define IDD_WIZ_VALUE_OPTIONS         143
#define IDS_RULES_WIZARD_CAPTION      32953

// The rules wizard's rule-type and value pages and its value dialog.
#define IDD_WIZ_VALUE                 155
#define IDC_WIZV_RULE_TYPES           10133
#define IDC_WIZV_LABEL                10130
#define IDC_WIZV_VALUE                10076
// Each entry field has a companion for special values, and those are consecutive: 10196 for the
// single value, 10197 for the low bound and 10198 for the high one. The fields themselves are
// 10076, 10082 and 10083, so there is no common offset between the two sets.
#define IDC_WIZV_SPECIAL              10196
#define IDC_WIZV_LOW                  10082
#define IDC_WIZV_LOW_SPECIAL          10197
#define IDC_WIZV_AND                  10127
#define IDC_WIZV_HIGH                 10083
#define IDC_WIZV_HIGH_SPECIAL         10198
// List, select and column are 10120, 10122 and 10119. The number between them, 10121, is
// IDC_WIZCONN_OR on the connector page, so a range over the three works only while that control
// stays in another window.
#define IDC_WIZV_FROM_LIST            10120
#define IDC_WIZV_FROM_SELECT          10122
#define IDC_WIZV_FROM_COLUMN          10119
#define IDC_WIZV_LIST                 10109
#define IDC_WIZV_ADD                  10014
#define IDC_WIZV_REMOVE               10021
#define IDC_WIZV_UP                   10023
#define IDC_WIZV_DOWN                 10016
#define IDC_WIZV_SELECT               10056
#define IDC_WIZV_TEST_SQL             10373
#define IDS_WIZV_NUMBER_REQUIRED      32827
#define IDS_WIZV_SELECT_REQUIRED      32831
#define IDS_WIZV_VALUE_REQUIRED       32833
#define IDS_WIZV_VALUES_REQUIRED      32834
#define IDS_WIZV_BAD_DATE             33060
#define IDS_WIZV_BAD_TIMESTAMP        33061
#define IDS_WIZV_BAD_TIME             33062

// The validation rules dialog and the rules wizard's connector, controls,
// actions, error message and summary pages.
#define IDD_VALIDATION_RULES          131
#define IDC_RULESDLG_TREE             10132
#define IDC_RULESDLG_DESCRIPTION      10077
#define IDC_RULESDLG_NEW_RULE         10112
#define IDC_RULESDLG_NEW_GROUP        10111
#define IDC_RULESDLG_CHANGE           10110
#define IDC_RULESDLG_DELETE           10055
#define IDI_RULE_RULE                 3001
#define IDI_RULE_GROUP_ALL            3002
#define IDI_RULE_GROUP_ANY            3003
#define IDI_RULE_ROOT                 3004
#define IDS_RULES_ROOT_ALL            32945
#define IDS_RULES_ROOT_ANY            32946
// Single words, the same numbers as the user program's IDS_ACTION_AND and IDS_ACTION_OR. The rule
// tree's headings for all and any are separate strings, 32945 and 32946, and have to be worded to
// agree with these.
#define IDS_RULES_AND_WORD            32774
#define IDS_RULES_OR_WORD             32846
#define IDC_WIZCONN_AND               10116
#define IDC_WIZCONN_OR                10121
#define IDC_WIZCTRL_LIST              10101
// The four statements are not consecutive (insert 10030, update 10036, select 10033, delete
// 10026), and 10031, 10032 and 10035 between them are boxes of the format pages. Test each box by
// name.
#define IDC_WIZACT_INSERT             10030
#define IDC_WIZACT_UPDATE             10036
#define IDC_WIZACT_SELECT             10033
#define IDC_WIZACT_DELETE             10026
#define IDC_WIZMSG_TEXT               10065
#define IDC_WIZMSG_HELP_FILE          10068
#define IDC_WIZMSG_HELP_CONTEXT       10067
#define IDC_WIZSUM_TEXT               10123
#define IDS_WIZ_NO_ACTION             32826
#define IDS_WIZ_BAD_HELP_CONTEXT      32801

// The launch-LOB child page, the LOB association page and the extension
// mapping dialog.
#define IDD_LOB_ASSOCIATION_PAGE      179
#define IDD_VYR_EXTENSION_MAPPING     182
#define IDC_LOBASSOC_INFO             10142
#define IDC_LOBASSOC_EXTENSION        10355
#define IDC_LOBASSOC_MAPPING_CONTROL  10356
// The association page's extension, mapping and choice controls have the values of the user
// program's IDC_LOB_* ids, and the template number 179 is the same too. The two choices are 10360
// and 10362, with 10361 unnamed.
#define IDC_LOBASSOC_BY_EXTENSION     10360
#define IDC_LOBASSOC_BY_MAPPING       10362
#define IDC_LOBASSOC_MAPPING          10368
#define IDC_LOBASSOC_COLUMN           10376
#define IDC_VYR_MAPPING_LIST          10109
#define IDC_VYR_MAPPING_ADD           10014
#define IDC_VYR_MAPPING_MODIFY        10369
#define IDC_VYR_MAPPING_DELETE        10015
#define IDC_LAUNCHLOB_COLUMN          10502
// The launch-LOB child page has its own extension and mapping fields, 10503 and 10505, instead of
// the association page's 10355 and 10368. Code moved from one page to the other must change these
// ids, although the change button, 10375, matches the open-form page's.
#define IDC_LAUNCHLOB_EXTENSION       10503
#define IDC_LAUNCHLOB_MAPPING         10505
#define IDC_LAUNCHLOB_LIST            10109
#define IDC_LAUNCHLOB_CHANGE          10375
// 32810 and 33051 are also IDS_LOBFMT_UNBOUND and IDS_LOBFMT_NONE. A string table has one entry
// for a number, so the resource script lists each text once and an edit reaches both pages.
#define IDS_LOBASSOC_UNBOUND          32810
#define IDS_LOBASSOC_HINT             33263
#define IDS_LOBASSOC_SHEET_CAPTION    33225
#define IDS_LOBASSOC_NONE             33051
#define IDS_LOBASSOC_NEW_VALUE        33215
#define IDS_VYR_MAPPING_EXTENSION     33216
#define IDS_VYR_MAPPING_VALUE         33217

// The list column format page (CAttribFormatLCPg) and the column format
// dialog (CColumnFormatDlg).
#define IDD_COLUMN_FORMAT             144
#define IDC_LCFMT_CHANGE              10004
#define IDC_LCFMT_LIST                10099
#define IDC_LCFMT_INFO                10143
// Currency, percent, scientific, position, decimals and symbol have the same numbers as on the
// value format page.
#define IDC_COLFMT_CURRENCY           10025
#define IDC_COLFMT_PERCENT            10031
#define IDC_COLFMT_SCIENTIFIC         10032
#define IDC_COLFMT_POSITION           10045
#define IDC_COLFMT_DECIMALS           10063
#define IDC_COLFMT_SYMBOL             10078
#define IDC_COLFMT_THOUSANDS          10086
#define IDC_COLFMT_ALIGN              10087
#define IDC_COLFMT_NEGATIVE           10088
#define IDC_COLFMT_HEADING            10092
#define IDC_COLFMT_DECIMALS_LABEL     10093
#define IDC_COLFMT_NEGATIVE_LABEL     10094
#define IDC_COLFMT_POSITION_LABEL     10095
#define IDC_COLFMT_SYMBOL_LABEL       10096
#define IDC_COLFMT_HINT               10097
#define IDC_COLFMT_DECIMALS_SPIN      10125
#define IDC_COLFMT_WIDTH              10135
#define IDC_COLFMT_GROUP              10138
#define IDC_COLFMT_LOCKED             10386
#define IDS_LCFMT_ALIGNMENT           33044
#define IDS_LCFMT_CENTER              33045
#define IDS_LCFMT_FORMAT              33047
#define IDS_LCFMT_HEADING             33048
#define IDS_LCFMT_LEFT                33050
#define IDS_LCFMT_RIGHT               33053
#define IDS_LCFMT_WIDTH               33056
#define IDS_LCFMT_LOCKED              33242
#define IDS_LCFMT_LOCK_REFUSED        33268
#define IDS_LCFMT_YES                 33270
// The button action page, the advanced action page and its run-SQL,
// execute-command, refresh-controls and launch-control child pages.
#define IDC_ACTPG_FOR_BUTTON          10187
#define IDC_ACTPG_NO_DETAILS          10348
#define IDC_ACTPG_SQL_STATEMENT       10134
// The message of a successful statement has a box, a text (10335) and a label (10344), three
// controls to keep in step when it is switched off.
#define IDC_ACTPG_SQL_SHOW_MESSAGE    10332
#define IDC_ACTPG_SQL_MESSAGE         10335
#define IDC_ACTPG_SQL_MESSAGE_LABEL   10344
#define IDC_ACTPG_SQL_TEST            5055
#define IDC_ACTPG_EXEC_COMMAND        10220
#define IDC_ACTPG_EXEC_BROWSE         10257
#define IDC_ACTPG_REFRESH_AVAILABLE   10152
#define IDC_ACTPG_REFRESH_CHOSEN      10153
#define IDC_ACTPG_REFRESH_ADD         10150
#define IDC_ACTPG_REFRESH_REMOVE      10149
#define IDC_ACTPG_REFRESH_ADD_ALL     10170
#define IDC_ACTPG_REFRESH_REMOVE_ALL  10169
#define IDC_ACTPG_RUNCTRL_LIST        10102
#define IDS_ACTPG_SQL_EXECUTED        33180
#define IDS_ACTPG_EXEC_TITLE          33112
#define IDS_ACTPG_ATTRIBUTES          32777

// The multiple-actions child page of the advanced action page.
#define IDC_MULTIPG_LIST              10151
// The buttons are not in the order of their meaning: up is 5063 and down 5061, and 5062 between
// them is the replacement page's SQL test button. Deriving a direction by arithmetic on the id
// would be wrong.
#define IDC_MULTIPG_ADD               5059
#define IDC_MULTIPG_EDIT              10374
#define IDC_MULTIPG_DELETE            5060
#define IDC_MULTIPG_UP                5063
#define IDC_MULTIPG_DOWN              5061

// The value format page (CAttribFormatPg).
#define IDC_FMTPG_SYMBOL_EDIT         10078
#define IDC_FMTPG_INFO                10084
#define IDC_FMTPG_CURRENCY            10025
#define IDC_FMTPG_PERCENT             10031
#define IDC_FMTPG_SCIENTIFIC          10032
// Here the two format windows part: thousands is 10035 on this page and 10086 in the column format
// dialog, and the negative style is 10044 here and 10088 there. Code shared between them can use
// the common ids for the other fields but needs these two passed in.
#define IDC_FMTPG_THOUSANDS           10035
#define IDC_FMTPG_NEGATIVE            10044
#define IDC_FMTPG_POSITION            10045
#define IDC_FMTPG_DECIMALS            10063
#define IDC_FMTPG_DECIMALS_LABEL      10093
#define IDC_FMTPG_NEGATIVE_LABEL      10094
#define IDC_FMTPG_POSITION_LABEL      10095
#define IDC_FMTPG_SYMBOL_LABEL        10096
#define IDC_FMTPG_CURRENCY_HINT       10097
#define IDC_FMTPG_DECIMALS_SPIN       10125
#define IDC_FMTPG_HEX                 10171
#define IDC_FMTPG_HEX_LOWER           10172
#define IDC_FMTPG_RESTRICT_LENGTH     10390
#define IDS_FMTPG_CONTROL_PANEL       32809
#define IDS_FMTPG_BY_OPTIONS          32811
#define IDS_FMTPG_TIMESTAMP           32813

// Form generation from a table: the title's font and code name and the
// stems of the generated objects' code names.
#define IDS_VYR_GEN_TITLE_FONT        33020
#define IDS_VYR_GEN_TITLE_CODE        33019
#define IDS_VYR_GEN_LABEL_PREFIX      33007
#define IDS_VYR_GEN_EDIT_PREFIX       32989
#define IDS_VYR_GEN_BUTTON_PREFIX     32988

// Form wizard: its four pages and the status text of reading a table's
// columns.
#define IDD_FORMWIZ_COLUMNS           173
// The page templates are 173, 174, 176 and 180, listed by name and not in the order of the steps,
// so neither the numbers nor this list give the wizard's sequence.
#define IDD_FORMWIZ_ACTIONS           174
#define IDD_FORMWIZ_TABLE             176
#define IDD_FORMWIZ_SERVER            180
#define IDC_FORMWIZ_SERVER_LIST       10105
#define IDC_FORMWIZ_COLUMN_LIST       10099
#define IDC_FORMWIZ_ACTION_LIST       10151
#define IDC_FORMWIZ_TABLE_LIST        10108
#define IDC_FORMWIZ_NAME              10069
#define IDC_FORMWIZ_OWNER             10070
#define IDC_FORMWIZ_OWNER_LABEL       10129
#define IDC_FORMWIZ_NAME_LABEL        10128
// Type, database and tablespace, with their labels, occupy 10310 to 10315 exactly as in the object
// list, and the search button (10020) and add-to-list box (10486) match it as well. Filter code
// can thus work on either window, provided both sets are changed together.
#define IDC_FORMWIZ_TYPE_LABEL        10315
#define IDC_FORMWIZ_TABLESPACE_LABEL  10314
#define IDC_FORMWIZ_DATABASE_LABEL    10313
#define IDC_FORMWIZ_TABLESPACE        10312
#define IDC_FORMWIZ_DATABASE          10311
#define IDC_FORMWIZ_TYPE              10310
#define IDC_FORMWIZ_SEARCH            10020
#define IDC_FORMWIZ_ADD_TO_LIST       10486
#define IDS_FORMWIZ_READING_COLUMNS   33021

// Screen import from the earlier screen product's catalog (the importer).
#define IDS_VYR_IMPORT_BAD_TABLE_NAME 32958
#define IDS_VYR_IMPORT_JOIN_DROPPED   41603
#define IDS_VYR_IMPORT_NO_SUCH_TABLE  32959
#define IDS_VYR_IMPORT_FIELDS_FAILED  32960
#define IDS_VYR_IMPORTING_SCREEN      32963
#define IDS_VYR_IMPORTING_SCREEN_BUSY 32964
#define IDS_VYR_IMPORT_BOLD_FONT      32971
// The same numbers as the user program's IDS_CURRENT_DATE and IDS_CURRENT_TIME.
#define IDS_VYR_REPLACE_CURRENT_DATE  33070
#define IDS_VYR_REPLACE_CURRENT_TIME  33074

// Screen import (the import and screen list dialogs) and the applet page's
// parameters dialog.
#define IDD_VYR_SCREEN_IMPORT         112
#define IDD_VYR_SCREEN_LIST           113
#define IDD_VYR_HTML_PARAMS           156
#define IDC_VYR_SCRIMP_LIST           10007
#define IDC_VYR_SCRIMP_CATALOG_OWNER  10024
#define IDC_VYR_SCRIMP_SCREEN_ID      10113
#define IDC_VYR_SCRIMP_SCREEN_OWNER   10114
#define IDC_VYR_SCRIMP_SERVER         10124
#define IDC_VYR_SCRLIST_REFRESH       10020
// The list dialog repeats the import dialog's entries under numbers of its own: catalog owner
// 10058 for 10024, screen id 10071 for 10113 and screen owner 10072 for 10114. Carrying values
// from one dialog to the other takes an explicit pairing.
#define IDC_VYR_SCRLIST_CATALOG_OWNER 10058
#define IDC_VYR_SCRLIST_SCREEN_ID     10071
#define IDC_VYR_SCRLIST_SCREEN_OWNER  10072
#define IDC_VYR_SCRLIST_LIST          10103
#define IDC_VYR_HTML_PARAMS           10212
#define IDC_VYR_HTML_PARAMS_LABEL     10213
#define IDS_VYR_COLUMN_DESCRIPTION    32797
#define IDS_VYR_COLUMN_ID             32816
#define IDS_VYR_NEED_SCREEN           32828
#define IDS_VYR_NO_SCREEN             32838
#define IDS_VYR_LISTING_SCREENS       32985
#define IDS_VYR_HTML_HEIGHT           32784
#define IDS_VYR_HTML_WIDTH            32785
// The parameter names have gaps at 33097, 33098 and 33105, and height and width are far off at
// 32784 and 32785. A table of parameters has to name each id instead of counting up from the
// first.
#define IDS_VYR_HTML_PARAMETER        33096
#define IDS_VYR_HTML_FORM_NAME        33099
#define IDS_VYR_HTML_FORM_OWNER       33100
#define IDS_VYR_HTML_HOST_NAME        33101
#define IDS_VYR_HTML_PASSWORD         33102
#define IDS_VYR_HTML_PORT             33103
#define IDS_VYR_HTML_RDB_NAME         33104
#define IDS_VYR_HTML_USER_ID          33106
#define IDS_VYR_HTML_WRITE_FAILED     41300
#define IDS_VYR_HTML_NO_OPENER        41301

// ---- bind: the form's static package, bound and reverted ----
#define IDS_BIND_REVERT_ASK           33077
#define IDS_BIND_REVERTED             33078
#define IDS_BIND_STATEMENT_TOO_LONG   33079
#define IDS_BIND_NOT_BOUND            33080
#define IDS_BIND_NO_BOUND_COLUMNS     33092
#define IDS_BIND_TOO_MANY_SECTIONS    41400

// The static package dialogs: package, bind completed, bind options sheet.
#define IDD_VYR_PACKAGE               151
#define IDD_VYR_BIND_COMPLETED        152
#define IDD_VYR_BND_FORMAT            157
#define IDD_VYR_BND_ID                158
#define IDD_VYR_BND_STMT              159
// Replace and keep grants exist twice, 10176 and 10175 in the package dialog and 10216 and 10215
// on the options sheet. Collection and owner are doubled too, so a value changed in one window has
// to be carried to the other by code.
#define IDC_PKG_REPLACE               10176
#define IDC_PKG_KEEP_GRANTS           10175
#define IDC_PKG_COLLECTION            10182
#define IDC_PKG_NAME                  10184
#define IDC_PKG_OWNER                 10070
#define IDC_PKG_ADVANCED              10214
// The finished dialog's collection and name are 10181 and 10183, each one below the package
// dialog's 10182 and 10184. The ids are easily confused, and asking a dialog for the other's
// number finds no control.
#define IDC_BNDDONE_COLLECTION        10181
#define IDC_BNDDONE_NAME              10183
#define IDC_BNDDONE_TOKEN             10185
#define IDC_BNDDONE_COPY              10173
#define IDC_BNDID_KEEP_GRANTS         10215
#define IDC_BNDID_REPLACE             10216
#define IDC_BNDID_COLLECTION          10217
#define IDC_BNDID_OWNER               10218
#define IDC_BNDFMT_DECIMAL_GROUP      10221
#define IDC_BNDFMT_DATE_GROUP         10222
#define IDC_BNDSTMT_ISOLATION_GROUP   10223
#define IDC_BNDSTMT_RELEASE_GROUP     10224
#define IDC_BNDFMT_DELIMITER_GROUP    10225
// Each group of choices in these pages is an unbroken run: decimal 10226 to 10228, date 10229 to
// 10233, delimiter 10244 to 10246, time 10247 to 10251. CheckRadioButton can take the ends of such
// a run as first and last, so a new choice must not be numbered outside it.
#define IDC_BNDFMT_DECIMAL_COMMA      10226
#define IDC_BNDFMT_DECIMAL_PERIOD     10227
#define IDC_BNDFMT_DECIMAL_NONE       10228
#define IDC_BNDFMT_DATE_EUR           10229
#define IDC_BNDFMT_DATE_ISO           10230
#define IDC_BNDFMT_DATE_JIS           10231
#define IDC_BNDFMT_DATE_NONE          10232
#define IDC_BNDFMT_DATE_USA           10233
// The run 10234 to 10239 has the none choice inside it, at 10238, with one level after it. In the
// decimal and delimiter groups none is last, so do not take the highest id of a group for the
// unset choice.
#define IDC_BNDSTMT_ISO_RS            10234
#define IDC_BNDSTMT_ISO_CS            10235
#define IDC_BNDSTMT_ISO_NC            10236
#define IDC_BNDSTMT_ISO_RR            10237
#define IDC_BNDSTMT_ISO_NONE          10238
#define IDC_BNDSTMT_ISO_UR            10239
// 10240 is skipped, which keeps the release choices, 10241 to 10243, apart from the isolation
// ones.
#define IDC_BNDSTMT_REL_DEALLOCATE    10241
#define IDC_BNDSTMT_REL_COMMIT        10242
#define IDC_BNDSTMT_REL_NONE          10243
#define IDC_BNDFMT_DELIM_APOSTROPHE   10244
#define IDC_BNDFMT_DELIM_QUOTE        10245
#define IDC_BNDFMT_DELIM_NONE         10246
#define IDC_BNDFMT_TIME_EUR           10247
#define IDC_BNDFMT_TIME_ISO           10248
#define IDC_BNDFMT_TIME_JIS           10249
#define IDC_BNDFMT_TIME_NONE          10250
#define IDC_BNDFMT_TIME_USA           10251
// The frames of the other groups are 10221 to 10225; this one is 41500, which is also the string
// IDS_ATTRIB_NAME_TAKEN. The two do not meet, because strings and controls are looked up in
// different ways.
#define IDC_BNDFMT_TIME_GROUP         41500
#define IDS_PKG_COLLECTION_REQUIRED   33069
#define IDS_PKG_NAME_REQUIRED         33075
#define IDS_PKG_BIND_OPTIONS          33493

// The form migration wizard (CMigrateWiz and its pages).
#define IDD_MIGRATE_FORMS             191
// Forms, servers, statements and tables take 191 to 194 in alphabetical order, so the numbers do
// not give the sequence of the pages.
#define IDD_MIGRATE_SERVERS           192
#define IDD_MIGRATE_STATEMENTS        193
#define IDD_MIGRATE_TABLES            194
#define IDC_MIGRATE_FORM_LIST         10426
#define IDC_MIGRATE_SOURCE_SERVER     10406
#define IDC_MIGRATE_TARGET_SERVER     10412
#define IDC_MIGRATE_SERVER_LINKS      10427
#define IDC_MIGRATE_ADD               10014
#define IDC_MIGRATE_REMOVE            10021
#define IDC_MIGRATE_REMOVE_ALL        10378
#define IDC_MIGRATE_LINK              10410
#define IDC_MIGRATE_SOURCE_TABLE      10407
#define IDC_MIGRATE_REPLACEMENT       10422
#define IDC_MIGRATE_BROWSE            10377
#define IDC_MIGRATE_TABLE_LINKS       10428
#define IDC_MIGRATE_CONTROL           10042
#define IDC_MIGRATE_STATEMENT         10421
// Elsewhere 10375 is the change button, on the open-form and launch-LOB child pages. Here it
// applies a statement, so a handler must not be shared by number alone.
#define IDC_MIGRATE_APPLY             10375
#define IDC_MIGRATE_REVERT            10379
#define IDS_MIGRATE_DONE              33259
#define IDS_MIGRATE_TABLES_DIFFER     33252
#define IDS_MIGRATE_NO_OWNER          41601
#define IDS_MIGRATE_NOT_MOVED         41602
// Numbered apart from the other migration messages 41601 and 41602, because 41603 is already a
// message of the screen import.
#define IDS_MIGRATE_APPLY_ASK         41617
#define IDS_MIGRATE_SELECT_INVALID    33091
#define IDS_MIGRATE_COL_SOURCE_SERVER 33261
#define IDS_MIGRATE_COL_SOURCE_TABLE  33262
#define IDS_MIGRATE_COL_SERVER        33265
#define IDS_MIGRATE_COL_TARGET_SERVER 33266
#define IDS_MIGRATE_COL_REPLACEMENT   33267
#define IDS_MIGRATE_COL_FORM_NAME     33240
#define IDS_MIGRATE_COL_FORM_TITLE    33241
// This number is also IDS_OPENFORM_SELECT_KIND above, so both places show one text. 33190 and
// 33223, the action kinds that follow, are IDS_ACTION_SQL and IDS_ACTION_MULTIPLE in the user
// program.
#define IDS_MIGRATE_SELECT_KIND       32937
#define IDS_MIGRATE_SQL_ACTION        33190
#define IDS_MIGRATE_MULTIPLE_ACTION   33223
