// Resource numbers of the Windows program, kept by hand. Used by name everywhere.
#pragma once

// Dialog templates and the icon group.
#define IDD_MAIN 1
#define IDD_HELP 2
#define IDI_PROGRAM 1

// Main window (template 1): 101..120.
#define IDC_MAIN_EXIT 101
#define IDC_MAIN_SAVE 102
#define IDC_MAIN_LEVEL 103
#define IDC_MAIN_VERSION 104
#define IDC_MAIN_MASK 105
#define IDC_MAIN_LEVEL_CAPTION 106
#define IDC_MAIN_VERSION_CAPTION 107
#define IDC_MAIN_MASK_CAPTION 108
#define IDC_MAIN_VERSION_USED 109
#define IDC_MAIN_CELL 110
#define IDC_MAIN_CELL_CAPTION 111
#define IDC_MAIN_DATE 112
#define IDC_MAIN_CREDIT 113
#define IDC_MAIN_MASK_USED 114
#define IDC_MAIN_AUTHOR 115
#define IDC_MAIN_HELP 116
#define IDC_MAIN_TEXT 117
#define IDC_MAIN_TEXT_CAPTION 118
#define IDC_MAIN_ENCODE 119
#define IDC_MAIN_CLIPBOARD 120

// Help window (template 2): 101..111.
#define IDC_HELP_CLOSE 101
#define IDC_HELP_PURPOSE 102
#define IDC_HELP_USAGE_TITLE 103
#define IDC_HELP_USAGE_ENCODE 104
#define IDC_HELP_USAGE_CELL 105
#define IDC_HELP_USAGE_AUTO 106
#define IDC_HELP_USAGE_SAVE 107
#define IDC_HELP_TRADEMARK 108
#define IDC_HELP_CREDIT 109
#define IDC_HELP_AUTHOR 110
#define IDC_HELP_USAGE_CLIPBOARD 111
