#pragma once
// The data folder (store::dataDirectory: the program folder, or $MURA_HOME of an installed copy):
// Quit and the OS shell make it current again.

namespace mura {

// Makes the drive that holds the data folder current and changes to the folder. A failure to
// change is ignored, as the user can do nothing about it at that moment.
void restoreProgramFolder();

}  // namespace mura
