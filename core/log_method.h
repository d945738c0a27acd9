#pragma once
// How much of a drive logging reads. The settings record keeps the first three as its "Log
// Method"; the one-level method is the engine's own, for opening a single directory.

enum LogMethod : int {
    kLogRootOnly = 0,  // one level below the start, and the root's files
    kLogTreeOnly = 1,  // the whole tree, no files
    kLogFullDisk = 2,  // the whole tree and every directory's files
    kLogOneLevel = 3,  // one level below a directory
};
