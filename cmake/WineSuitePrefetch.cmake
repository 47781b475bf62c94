# Run by CTest when it reads the test list, before the test programs' own suite lists
# (WineSuiteDiscovery.cmake): every Windows test program is asked for its suites at once, each
# answer kept in the program's listing file, which its discovery then reads instead of asking
# again. Set by the including file: emulator, script, pairs (program;listing;program;listing...).
execute_process(COMMAND bash ${script} ${emulator} ${pairs} TIMEOUT 600)
