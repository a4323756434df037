#pragma once
// Opening and finishing one drive's files. The existing change log is checked but not written: the
// record goes into the work file MURAX.$$R beside the new drive file MURAX.__S and the new path list
// MURAX.$$P, and closeDriveFiles hands all three to the commit (store/drive_commit.h), which appends
// the record, counts it and puts the new files in place only when everything is on the disk.
#include "analysis/drive_analysis.h"

namespace mura {

// The files of a drive letter in the data folder ("" for the current directory).
store::DriveFiles driveFilesOf(char letter, const std::string& dataFolder);

void openDriveFiles(DriveAnalysis& analysis);
// The stored alias table, before the stored tree is compared: " 649 " when it is damaged.
void readStoredAliases(DriveAnalysis& analysis);
void closeDriveFiles(DriveAnalysis& analysis);

}  // namespace mura
