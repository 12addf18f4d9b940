// Identifiers of the window's menu commands, dialogs and controls; shared by
// the resource script and the code.
#pragma once

// Menu commands run from 1000 to 1040; some numbers in that span are taken by controls, such as
// IDC_MOVE_LIST 1007 and IDC_TIME_EDIT 1011.
#define IDM_NEW_GAME 1000
#define IDM_MACHINE_BLACK 1001
#define IDM_MACHINE_WHITE 1002
#define IDM_USER_ALL_MOVES 1004
#define IDM_EXIT 1005
#define IDM_SET_UP 1006
#define IDM_MOVE_LIST 1009
#define IDM_TIME_CONTROL 1010
#define IDM_LOAD_GAME 1012
#define IDM_SAVE_GAME 1013
#define IDM_ABOUT 1014
#define IDM_BACK_ONE 1015
#define IDM_BACK_ALL 1016
#define IDM_PRINT 1017
#define IDM_LOAD_POSITION 1018
#define IDM_SAVE_POSITION 1019
#define IDM_FORWARD_ONE 1020
#define IDM_FORWARD_ALL 1021
#define IDM_FLIP_VIEW 1022
#define IDM_ANALYZE 1023
#define IDM_NEXT_EPD 1024
#define IDM_PREVIOUS_EPD 1025
#define IDM_EPD_NUMBER 1027
#define IDM_PASTE_FEN 1029
#define IDM_COPY_FEN 1030
#define IDM_REVERSE 1031
#define IDM_GO 1032
#define IDM_STOP 1033
#define IDM_INTERNAL_BOOK 1034
#define IDM_HASH_SIZE 1035
#define IDM_BOOK_FILE 1036
#define IDM_TABLEBASE_DIR 1037
#define IDM_STATIC_SCORE 1038
#define IDM_RESIGN_VALUE 1040
// The bounds of that first span; the hint, how-to-play and Syzygy commands at 1061 and above lie
// outside them.
#define IDM_FIRST 1000
#define IDM_LAST 1040
// Commands added since, outside the first range.
#define IDM_HINT 1061
#define IDM_HOW_TO_PLAY 1064
#define IDM_SYZYGY_DIR 1070

// Control identifiers share the numbers with the commands; IDC_ANALYSIS_LIST at 2000 stands apart.
#define IDC_MOVE_LIST 1007
#define IDC_OK 1008
#define IDC_TIME_EDIT 1011
#define IDC_EPD_EDIT 1026
#define IDC_HASH_EDIT 1039
#define IDC_RESIGN_EDIT 1041
#define IDC_ANALYSIS_STOP 1042
#define IDC_ANALYSIS_CLOSE 1043
#define IDC_ANALYSIS_LIST 2000
// These two fall between the hint and how-to-play commands.
#define IDC_CLOCK_EDIT 1062
#define IDC_STATUS_LINE 1063
