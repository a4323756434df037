/*
 * Finds out from a folder's mode and owner whether other users can write to it, and words the
 * answer for the user. The cheap tests come first: the write bit for everyone, then the owner; the
 * user database is searched for group members only when the group may write. An empty string means
 * nothing was found, and also that the path is no directory or cannot be looked up.
 */
#include "store/data_folder.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace mura::store {

namespace {

std::string modeText(mode_t mode) {
  char text[8];
  // The mask drops the file type bits: 040775 gives "0775".
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

std::string userName(uid_t uid) {
  std::vector<char> buffer(16384);
  struct passwd entry, *found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->pw_name;
  return "user " + std::to_string(uid);
}

// True when a user besides owner belongs to the group: as a listed member, or by their primary group.
bool groupHasOthers(gid_t gid, uid_t owner) {
  // The group lists its members by name, not by number.
  const std::string ownerName = userName(owner);
  std::vector<char> buffer(1 << 16);
  struct group entry, *found = nullptr;
  if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    for (char** member = found->gr_mem; *member; ++member)
      if (ownerName != *member) return true;
  bool others = false;
  ::setpwent();
  while (const struct passwd* user = ::getpwent())
    if (user->pw_gid == gid && user->pw_uid != owner) {
      // Leaves the loop rather than the function, so that endpwent still closes the user database.
      others = true;
      break;
    }
  ::endpwent();
  return others;
}

}  // namespace

std::string dataFolderProblem(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  const std::string fix = "; make it yours alone: chmod 700 " + folder;
  const std::string head = "the data folder " + folder + " (mode " + modeText(st.st_mode) + ") ";
  if (st.st_mode & S_IWOTH) return head + "may be written by every user" + fix;
  const uid_t me = ::geteuid();
  // A folder of root's is accepted too.
  if (st.st_uid != me && st.st_uid != 0)
    return head + "belongs to " + userName(st.st_uid) +
           ", who could plant files in it; use a folder of your own (MURA_HOME)";
  // Mode 0775 passes when the owner is alone in the group.
  if ((st.st_mode & S_IWGRP) && groupHasOthers(st.st_gid, st.st_uid))
    return head + "may be written by the other members of its group" + fix;
  return {};
}

}  // namespace mura::store
