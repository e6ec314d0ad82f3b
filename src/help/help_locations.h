// Where the pages are: each screen names the locations of its context help
// pages (VNTLHelp), each Manual command the locations of its chapter
// (VNTLMan). The pages' sources in data/ begin their file names with these
// numbers, and the help compiler refuses a pair that lacks one of them.
#pragma once

#include <cstdint>

// Context help.
constexpr int16_t HELP_TITLE_SCREEN = 1;
// Shown by F1 while the on-line manual is open, since show_manual makes it the help context of its
// screen frame.
constexpr int16_t HELP_MANUAL_VIEWER = 5;
constexpr int16_t HELP_MENU = 20;
constexpr int16_t HELP_MENU_COMMANDS = 21;
// Screens take whole hundreds. A screen with a second page takes the next number, as with 300/301
// and 1100/1101.
constexpr int16_t HELP_DRIVE_VALIDATION = 100;
constexpr int16_t HELP_READ_ERROR = 200;
constexpr int16_t HELP_COPY_ERROR = 300;
constexpr int16_t HELP_COPY_ERROR_CODES = 301;
constexpr int16_t HELP_CLUSTER_MAP = 400;
constexpr int16_t HELP_DRIVE_STATUS = 500;
constexpr int16_t HELP_CANT_COPY = 600;
constexpr int16_t HELP_CANT_DO_DIRECTORY = 650;
constexpr int16_t HELP_FORMATTING_INFO = 700;
constexpr int16_t HELP_FORCED_FORMAT = 800;
constexpr int16_t HELP_HELP_PATH = 900;
constexpr int16_t HELP_SOUNDS = 1000;
constexpr int16_t HELP_COLORS = 1100;
constexpr int16_t HELP_COLORS_KEYS = 1101;
constexpr int16_t HELP_COLOR_SAMPLE = 1200;
constexpr int16_t HELP_RETAIN = 1300;
constexpr int16_t HELP_LOAD_AND_USE = 1400;

// 21 locations, which fit the 25 records of an index file. Every value must be 1 or more, because
// unused index records hold location 0 and would match a 0. A location left out of the index shows
// the no-entry text instead of a page.
constexpr int16_t HELP_LOCATIONS[] = {
    HELP_TITLE_SCREEN,     HELP_MANUAL_VIEWER, HELP_MENU,         HELP_MENU_COMMANDS,
    HELP_DRIVE_VALIDATION, HELP_READ_ERROR,    HELP_COPY_ERROR,   HELP_COPY_ERROR_CODES,
    HELP_CLUSTER_MAP,      HELP_DRIVE_STATUS,  HELP_CANT_COPY,    HELP_CANT_DO_DIRECTORY,
    HELP_FORMATTING_INFO,  HELP_FORCED_FORMAT, HELP_HELP_PATH,    HELP_SOUNDS,
    HELP_COLORS,           HELP_COLORS_KEYS,   HELP_COLOR_SAMPLE, HELP_RETAIN,
    HELP_LOAD_AND_USE};

// The manual, by chapter.
constexpr int16_t MANUAL_WHAT_IS_VANTREL = 100;
// A chapter's further pages take the numbers after its first, as 201 follows 200.
constexpr int16_t MANUAL_BENCHMARKS = 200;
constexpr int16_t MANUAL_BENCHMARK_FIGURES = 201;
constexpr int16_t MANUAL_HISTORY = 300;
constexpr int16_t MANUAL_PRODUCTS = 400;
constexpr int16_t MANUAL_VIRTUAL_PC = 401;
constexpr int16_t MANUAL_DISKETTE_IMAGES = 402;
constexpr int16_t MANUAL_AUTOLOADER = 403;
constexpr int16_t MANUAL_FAULT_INJECTION = 404;
constexpr int16_t MANUAL_HELP_COMPILER = 405;
constexpr int16_t MANUAL_INSTALLER = 406;
constexpr int16_t MANUAL_SAMPLE_DISKETTES = 407;
constexpr int16_t MANUAL_ORDERING = 408;
constexpr int16_t MANUAL_ARCHIVES_AND_DRIVES = 409;
constexpr int16_t MANUAL_MISC_INFO = 500;
constexpr int16_t MANUAL_BATCH_RUNS = 501;
constexpr int16_t MANUAL_RUN_LOG = 502;
constexpr int16_t MANUAL_VERIFYING_COPIES = 503;

// 18 locations, within the 25 index records. find_entry returns the first record with a location,
// so two index records sharing a number would show the same page.
constexpr int16_t MANUAL_LOCATIONS[] = {MANUAL_WHAT_IS_VANTREL,   MANUAL_BENCHMARKS,
                                        MANUAL_BENCHMARK_FIGURES, MANUAL_HISTORY,
                                        MANUAL_PRODUCTS,          MANUAL_VIRTUAL_PC,
                                        MANUAL_DISKETTE_IMAGES,   MANUAL_AUTOLOADER,
                                        MANUAL_FAULT_INJECTION,   MANUAL_HELP_COMPILER,
                                        MANUAL_INSTALLER,         MANUAL_SAMPLE_DISKETTES,
                                        MANUAL_ORDERING,          MANUAL_ARCHIVES_AND_DRIVES,
                                        MANUAL_MISC_INFO,         MANUAL_BATCH_RUNS,
                                        MANUAL_RUN_LOG,           MANUAL_VERIFYING_COPIES};
