// The program's menu: its bar, the items of each pull-down with their help
// lines, and the command code each item returns (100 × bar entry + item).
#pragma once

#include "app/program_state.h"
#include "menus/menu.h"

constexpr CommandCode COMMAND_MANUAL_VANTREL = 101;
constexpr CommandCode COMMAND_MANUAL_BENCHMARKS = 102;
constexpr CommandCode COMMAND_MANUAL_HISTORY = 103;
constexpr CommandCode COMMAND_MANUAL_PRODUCTS = 104;
constexpr CommandCode COMMAND_MANUAL_MISC_INFO = 105;
constexpr CommandCode COMMAND_LOAD_A = 201;
constexpr CommandCode COMMAND_LOAD_B = 202;
constexpr CommandCode COMMAND_COPY_A = 203;
constexpr CommandCode COMMAND_COPY_B = 204;
constexpr CommandCode COMMAND_FORMAT_OPTION = 205;
constexpr CommandCode COMMAND_DIRECTORY = 206;
constexpr CommandCode COMMAND_MAP_A = 301;
constexpr CommandCode COMMAND_MAP_B = 302;
constexpr CommandCode COMMAND_INFO_A = 303;
constexpr CommandCode COMMAND_INFO_B = 304;
constexpr CommandCode COMMAND_FORMAT_DISK = 305;
constexpr CommandCode COMMAND_RETAIN = 401;
constexpr CommandCode COMMAND_COLORS = 402;
constexpr CommandCode COMMAND_SOUND = 403;
constexpr CommandCode COMMAND_PATHS = 404;
constexpr CommandCode COMMAND_LOAD_AND_USE = 405;
constexpr CommandCode COMMAND_EXIT_DOS = 501;

// Fills menu_table (app/program_state.h) with the program's menu.
void menu_build();
