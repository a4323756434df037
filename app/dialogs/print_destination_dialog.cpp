/*
 * Copies a finished report to a file or a printer from a small modal dialog. The buttons send
 * commands that handleEvent turns into printToFile or printToPrinter, and both pass their open
 * stream to copyTo. The dialog keeps a reference to the report stream, which must outlive it, and
 * the position where the report began, so that each copy can rewind.
 */
#include "app/dialogs/print_destination_dialog.h"

#include <fstream>
#include <string>

#include "store/system_services.h"
#include "tv/app/program.h"
#include "tv/controls/button.h"
#include "tv/controls/message_box.h"
#include "tv/platform/commands.h"

PrintDestinationDialog::PrintDestinationDialog(const TRect& bounds, std::string_view title,
                                               std::istream& source)
    : TDialog(bounds, title), source_(source) {
  helpCtx = hcPrintDestination;
  if (source_.fail()) {
    messageBox("\003Problem with input", mfWarning | mfOKButton);
    return;
  }
  // Stays or becomes -1 when the position is unknown; copyTo then reads on without seeking.
  start_ = source_.tellg();
  options |= ofCentered;
  auto* file = new TButton(TRect(8, 4, 18, 6), "File", cmPrintFile, bfNormal);
  insert(file);
  insert(new TButton(TRect(8, 8, 18, 10), "Printer", cmPrintPrinter, bfNormal));
  insert(new TButton(TRect(8, 12, 18, 14), "Cancel", cmCancel, bfNormal));
  file->select();
}

void PrintDestinationDialog::handleEvent(TEvent& event) {
  if (event.what == evCommand) {
    if (event.message.command == cmPrintFile) {
      // Cleared before the copy, so TDialog does not see the command again; cmCancel is left to
      // TDialog, which closes the dialog.
      clearEvent(event);
      printToFile();
    } else if (event.message.command == cmPrintPrinter) {
      clearEvent(event);
      printToPrinter();
    }
  }
  TDialog::handleEvent(event);
}

bool PrintDestinationDialog::copyTo(std::ostream& out) {
  // A second copy gets the whole report again, not the nothing the first one left behind.
  source_.clear();
  if (start_ != std::istream::pos_type(-1)) source_.seekg(start_);
  char chunk[16384];
  // The last read usually fails for being short but still delivers bytes. A report of 20000 bytes
  // gives 16384, then 3616 with the stream failed, then 0, which ends the loop.
  while (source_.read(chunk, sizeof chunk) || source_.gcount() > 0) {
    out.write(chunk, source_.gcount());
    if (!out) return false;
  }
  // Buffered text may fail only when it is flushed, so the state is tested afterwards.
  out.flush();
  return static_cast<bool>(out);
}

void PrintDestinationDialog::printToFile() {
  messageBox("\003This overwrites any file of the same name", mfWarning | mfOKButton);
  char name[81] = "";
  // The last chance to back out: the open below truncates an existing file.
  if (inputBox("Print To File", "File Name", name, 80) == cmCancel) return;  // 79 characters
  std::string fileName = name;
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) {
    messageBox("Unable to open " + fileName, mfError | mfOKButton);
    return;
  }
  bool written = copyTo(out);
  out.close();
  // A full disk must not be reported as a finished printout.
  if (!written || out.fail()) {
    messageBox("\003Problem writing to " + fileName, mfError | mfOKButton);
    return;
  }
  messageBox("\003Finished printing to " + fileName, mfInformation | mfOKButton);
}

void PrintDestinationDialog::printToPrinter() {
  if (messageBox("\003Be sure your printer is ready", mfConfirmation | mfOKButton | mfCancelButton) != cmOK)
    return;
  std::string reason;
  std::unique_ptr<std::ostream> printer = mura::store::openPrinter(reason);
  if (!printer) {
    messageBox("\003Unable to print: " + reason, mfError | mfOKButton);
    return;
  }
  bool written = copyTo(*printer);
  // closePrinter stands first so that it runs even after a failed copy; the reason can then still
  // be empty.
  if (!mura::store::closePrinter(printer, reason) || !written) {
    if (reason.empty()) reason = "the print command did not take all of the text";
    messageBox("\003Unable to print: " + reason, mfError | mfOKButton);
  }
}

namespace mura {

void runPrintDestination(std::istream& report) {
  TView* dialog =
      TProgram::application->validView(new PrintDestinationDialog(TRect(24, 2, 50, 20), "Print To", report));
  if (dialog == nullptr) return;
  TProgram::deskTop->execView(dialog);
  TObject::destroy(dialog);
}

}  // namespace mura
