#pragma once
// Opening and finishing one drive's files. The existing change log is checked but not written: the
// record goes into the work file MURAX.$$R beside the new drive file MURAX.__S and the new path list
// MURAX.$$P, and closeDriveFiles hands all three to the commit (store/drive_commit.h), which appends
// the record, counts it and puts the new files in place only when everything is on the disk.
#include "analysis/drive_analysis.h"

namespace mura {

void openDriveFiles(DriveAnalysis& analysis);
void closeDriveFiles(DriveAnalysis& analysis);

}  // namespace mura
