/*
 * Loads the host's and the drive's exclude files into one rule set and sets beside it the rules
 * kept from the last analysis. Any problem ends the loading early with its text set, so callers
 * must look at problem before they use the rules.
 */
#include "analysis/drive_excludes.h"

#include <algorithm>

#include "store/exclude_files.h"

namespace mura {

namespace {

std::string inFolder(const store::DriveFiles& files, const std::string& name) {
  return files.folder.empty() || files.folder == "." ? name : files.folder + '/' + name;
}

}  // namespace

std::string hostExcludePath(const store::DriveFiles& files) {
  return inFolder(files, store::hostExcludeFile);
}

std::string driveExcludePath(const store::DriveFiles& files, char letter) {
  return inFolder(files, store::driveExcludeFile(letter));
}

DriveExcludes loadDriveExcludes(const store::DriveFiles& files, char letter, const std::string& hostRoot) {
  DriveExcludes out;
  const store::ExcludeText host = store::readExcludeFile(hostExcludePath(files));
  const store::ExcludeText drive = store::readExcludeFile(driveExcludePath(files, letter));
  for (const store::ExcludeText* file : {&host, &drive}) {
    if (!file->present) continue;
    // A path without a slash, as inFolder gives for an empty or "." folder, is taken whole: rfind
    // gives npos, and npos + 1 wraps to 0.
    out.present.push_back(file->path.substr(file->path.rfind('/') + 1));
    // Whole seconds, the fraction dropped: 2500000000 gives 2.
    out.modified = std::max(out.modified, file->modified / 1000000000);
    if (out.problem.empty() && !file->problem.empty()) out.problem = file->path + ": " + file->problem;
  }
  if (!out.problem.empty()) return out;
  out.hostText = host.text;
  out.driveText = drive.text;
  // Host patterns are taken from "/", the drive's from the root of its own tree.
  out.rules.add(host.path, host.text, "/");
  out.rules.add(drive.path, drive.text, hostRoot);
  if (const ExcludePattern* p = out.rules.rootExcluder(hostRoot)) {
    out.problem = p->file + " line " + std::to_string(p->line) + ": \"" + p->text +
                  "\" leaves out the root of drive " + letter + ": (" + hostRoot + ")";
    return out;
  }
  const store::KeptExcludes kept =
      store::readKeptExcludes(files.sideFiles[store::DriveFiles::excludeSide].final);
  // Without kept texts former stays empty and sameAsKept false. The kept texts are added under the
  // current files' paths.
  if (kept.read) {
    out.former.add(host.path, kept.hostText, "/");
    out.former.add(drive.path, kept.driveText, hostRoot);
    out.sameAsKept = kept.digest == store::excludesDigest(host.text, drive.text);
  }
  return out;
}

}  // namespace mura
