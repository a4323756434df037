#pragma once
// The command interpreter, the printer, the speaker, the machine's name.
#include <memory>
#include <ostream>
#include <string>

namespace mura::store {

// "cls": clears the terminal.
void clearTerminal();
// The interpreter named by COMSPEC, else SHELL, run interactively until the user leaves it.
// False when neither is set or it cannot be started.
bool runInteractiveShell();

// The printer: the print command (MURA_PRINTER, default "lpr") fed on its standard input. Null and a
// reason when the command cannot be started. Closing the stream waits for the command.
std::unique_ptr<std::ostream> openPrinter(std::string& reason);
// Ends a print job of openPrinter: flushes, closes the command's input and waits for the command.
// False and a reason when the text could not be handed over or the command failed; the printer is
// released either way.
bool closePrinter(std::unique_ptr<std::ostream>& printer, std::string& reason);

// The terminal bell (the 440 Hz tone of the original).
void bell();

// The machine's host name ("localhost" when it has none).
std::string hostName();

}  // namespace mura::store
