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
  for (const store::ExcludeText* file : {&host, &drive})
    if (!file->problem.empty()) {
      out.problem = file->path + ": " + file->problem;
      return out;
    }
  out.hostText = host.text;
  out.driveText = drive.text;
  out.rules.add(host.path, host.text, "/");
  out.rules.add(drive.path, drive.text, hostRoot);
  if (const ExcludePattern* p = out.rules.rootExcluder(hostRoot)) {
    out.problem = p->file + " line " + std::to_string(p->line) + ": \"" + p->text +
                  "\" leaves out the root of drive " + letter + ": (" + hostRoot + ")";
    return out;
  }
  const store::KeptExcludes kept =
      store::readKeptExcludes(files.sideFiles[store::DriveFiles::excludeSide].final);
  if (kept.read) {
    out.former.add(host.path, kept.hostText, "/");
    out.former.add(drive.path, kept.driveText, hostRoot);
  }
  return out;
}

ExcludesSummary summarizeExcludes(const store::DriveFiles& files, char letter, const std::string& hostRoot) {
  ExcludesSummary out;
  const DriveExcludes excludes = loadDriveExcludes(files, letter, hostRoot);
  out.problem = excludes.problem;
  out.patterns = excludes.rules.count();
  for (const auto& path : {hostExcludePath(files), driveExcludePath(files, letter)}) {
    const store::ExcludeText text = store::readExcludeFile(path);
    if (!text.present) continue;
    out.files.push_back(path.substr(path.rfind('/') + 1));
    out.modified = std::max(out.modified, text.modified / 1000000000);
  }
  const store::KeptExcludes kept =
      store::readKeptExcludes(files.sideFiles[store::DriveFiles::excludeSide].final);
  out.used = kept.read && kept.digest == store::excludesDigest(excludes.hostText, excludes.driveText);
  return out;
}

}  // namespace mura
