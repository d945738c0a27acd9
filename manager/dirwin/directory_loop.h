#pragma once
// The directory command loop: the outermost key loop of the file manager.

enum class DirectoryLoopResult {
    kQuit,               // "q": the exit batch gets no directory
    kQuitWithDirectory,  // Alt+Q: the shell follows into the current directory
};

DirectoryLoopResult RunDirectoryLoop();
