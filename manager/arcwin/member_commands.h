#pragma once
// The commands on the members of the open archive: extract the highlighted member (or view it),
// extract the tagged members with or without their paths, and delete members, each through
// the archiver of the archive's definition.

// Modes of ExtractMember.
constexpr int kExtractToDestination = 0;  // e: asks for a destination
constexpr int kExtractToView = 1;         // v: into the work directory, viewed, deleted
constexpr int kExtractToViewer = 2;       // Alt+V: the same with the viewer program

// The current list's entry at `index`. 1 when it was extracted (and viewed), else 0.
int ExtractMember(int index, int mode);
// The tagged, matching entries of the current list. 1 when every run succeeded, else 0.
int ExtractTagged(bool withPaths);
// Deletes the member of the current list's entry at `index` from the archive: 1 when the
// archive no longer holds it, else 0.
int DeleteMember(int index);
