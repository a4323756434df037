#pragma once
// Putting a completed analysis in place, safely. An analysis writes its record, the new drive file and
// the new path list into work files; nothing the readers use changes until all of them are complete and
// on the disk. Then a commit mark is written, and the log, the drive file and the path list are updated
// from the work files. A run killed at any moment leaves either the old state (no mark: the work files
// are discarded) or a mark (the update is finished by whoever opens the drive's files next).
#include <string>

namespace mura::store {

// Finishes or discards an interrupted analysis of the drive whose change log is logPath (the other
// files are found beside it by their extensions). Safe to call at any time; cheap when nothing is
// pending. The analysis calls it before it starts, the log reader before it opens a log.
void recoverInterruptedAnalysis(const std::string& logPath);

}  // namespace mura::store
