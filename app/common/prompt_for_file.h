#pragma once
// The prompt every command uses to ask for a file (in practice a change log).
#include <string>

namespace mura {

// The history list all file prompts share, so names typed into one are offered in all.
inline constexpr unsigned char fileHistoryId = 101;

// True when the user chose an existing file; its full path is then in name. False when the prompt
// was cancelled, refused for lack of memory, or named a file that does not exist ("Can't open the
// file" is shown in the last case).
bool promptForFile(std::string& name, const char* wildcard, const char* title);

}  // namespace mura
