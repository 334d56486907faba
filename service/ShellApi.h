#pragma once
// The shell's "open" of a program file, as the launcher uses it: start the
// program with its parameters in a working folder and do not wait for it.
// The program runs in a session of its own with the signal state of a freshly
// started program, so it neither follows the launcher's stop nor inherits the
// launcher's blocked or ignored signals.

#include <cstdint>
#include <string>
#include <vector>

constexpr int SW_SHOWNORMAL = 1;

// Results below 33 are failures, with the shell's numbers.
constexpr std::intptr_t SE_ERR_FNF = 2;          // program not found
constexpr std::intptr_t SE_ERR_PNF = 3;          // folder not found
constexpr std::intptr_t SE_ERR_ACCESSDENIED = 5; // not executable, no permission
constexpr std::intptr_t SE_ERR_OOM = 8;          // out of memory or processes
constexpr std::intptr_t SE_ERR_BAD_FORMAT = 11;  // not a program the system can run
constexpr std::intptr_t SE_ERR_NOASSOC = 31;     // a verb other than "open"
// The value returned for a started program.
constexpr std::intptr_t SHELL_EXECUTE_STARTED = 42;

// Starts file (a path; never looked up in PATH) with the parameters split as
// a command line (see CommandLine.h) in directory. Returns a value above 32
// when the program was started, else one of the codes above, or 0 for any
// other failure; errno then holds the system's reason. owner and showCommand
// are accepted for the familiar call; there is no window to own or show here.
std::intptr_t ShellExecute(void* owner, const char* operation, const char* file,
                           const char* parameters, const char* directory, int showCommand);

// ShellExecute with the program's environment being the caller's with each
// "NAME=value" of changes set in place of the caller's NAME.
std::intptr_t ShellExecuteWithEnvironment(void* owner, const char* operation, const char* file,
                                          const char* parameters, const char* directory,
                                          int showCommand, const std::vector<std::string>& changes);
