// The string ids of the framework's own texts, by their documented values.
// AfxRes.rc gives each its default text; a program's string table entry
// with the same id overrides it. Resource scripts may include this file.
#pragma once

// Documents and their file dialogs: 61440 titles the open dialog and 61442
// names the filter of all files, as programs that load these ids expect.
#define AFX_IDS_OPENFILE 0xF000
#define AFX_IDS_SAVEFILE 0xF001
#define AFX_IDS_ALLFILTER 0xF002
#define AFX_IDS_UNTITLED 0xF003
#define AFX_IDS_SAVEFILECOPY 0xF004

// Prompts (message boxes) of the documents.
#define AFX_IDP_FAILED_TO_OPEN_DOC 0xF101
#define AFX_IDP_FAILED_TO_SAVE_DOC 0xF102
#define AFX_IDP_ASK_TO_SAVE 0xF103
#define AFX_IDP_FAILED_TO_CREATE_DOC 0xF104

// Prompts of dialog data exchange and validation.
#define AFX_IDP_PARSE_INT 0xF110
#define AFX_IDP_PARSE_REAL 0xF111
#define AFX_IDP_PARSE_INT_RANGE 0xF112
#define AFX_IDP_PARSE_REAL_RANGE 0xF113
#define AFX_IDP_PARSE_STRING_SIZE 0xF114
#define AFX_IDP_PARSE_BYTE 0xF116
#define AFX_IDP_PARSE_UINT 0xF117
#define AFX_IDP_PARSE_DATETIME 0xF118
#define AFX_IDP_PARSE_CURRENCY 0xF119

// Registers AfxRes.rc's table of defaults; the framework calls it before
// its texts are needed, and calling it again does nothing.
void AfxRegisterFrameworkTexts();
