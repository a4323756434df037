#include <iostream>

#include "app/commands/commands.h"
#include "app/common/program_folder.h"
#include "store/system_services.h"
#include "tv/app/program.h"

namespace mura {

// The screen is given back while the user works in the interpreter; without one the program comes
// back at once. The program's folder is made current again, whatever the user did in the shell.
void shellCommand() {
  TProgram::application->suspend();
  store::clearTerminal();
  std::cout << "Type exit to return..." << std::flush;
  store::runInteractiveShell();
  TProgram::application->resume();
  TProgram::application->redrawScreen();
  restoreProgramFolder();
}

}  // namespace mura
