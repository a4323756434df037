#pragma once
// A drive's stored tree (its drive file and path list) is compared with only when it is the one its
// last analysis stored. Each commit seals it (store/tree_seal.h): the seal holds both files' digests,
// taken while they were written, and the root identity they were made under; the next analysis checks
// the digests while it reads the files, and what it logged is committed only when both agree.
//
// A drive whose stored tree is half gone, or sealed and missing, damaged, replaced or made under
// another root, stops with a text that names the file and the way on (Forget Tree, mura-cli forget X):
// nothing is logged and nothing stored changes. A drive without a seal yet (its files are older than
// the seal) is compared as before and sealed by its next commit.
#include <optional>
#include <string>

#include "analysis/drive_analysis.h"
#include "store/tree_seal.h"

namespace mura {

// Before the drive's run, without reading either file: both or neither must be there, and a sealed pair
// must have the lengths of its seal and a seal bound to this root identity (store::rootIdentity).
// Returns the text that stops the drive, or "" with the seal to check the digests by (none for a drive
// not sealed yet).
std::string checkStoredTree(const store::DriveFiles& files, const std::string& drive,
                            const std::string& rootIdentity, std::optional<store::TreeSeal>& seal);

// The text that stops a sealed drive whose stored file turned out damaged while it was read.
std::string damagedStoredFile(const std::string& drive, const std::string& file);

// Writes the seal of the new drive file and path list as the commit's side file, bound to the root
// identity the drive's root file holds after the commit; a failure is fatal ("Analysis not stored").
void writeNewSeal(DriveAnalysis& analysis);

}  // namespace mura
