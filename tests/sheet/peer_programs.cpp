/*
 * Tells whether each peer program can be used by running a short shell command; exit code 0 means
 * yes.
 */
#include "tests/sheet/peer_programs.h"

#include "tests/support/run_command.h"

bool haveOpenpyxl() {
  int code = 0;
  RunCommand("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null", &code);
  return code == 0;
}

bool haveLibreOffice() {
  int code = 0;
  RunCommand("command -v soffice >/dev/null 2>&1", &code);
  return code == 0;
}
