#pragma once
// The program's own folder is its data folder: Quit and the OS shell make it current again.

namespace mura {

// Makes the drive that holds the program's folder current and changes to the folder. A failure to
// change is ignored, as the user can do nothing about it at that moment.
void restoreProgramFolder();

}  // namespace mura
