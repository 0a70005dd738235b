#pragma once
// How the arms tool ends on a signal: as the signal would end it (the status
// tells which), leaving nothing behind. SIGINT, SIGTERM and SIGHUP (those
// not ignored from the start) stop the programs it started that write an
// output (ffmpeg), then remove the files being written beside their targets,
// then end the tool. SIGXFSZ is ignored: a file grown past the size limit is
// a write that fails, told and cleaned up like any other.
//
// What is watched is kept in a few fixed slots that the handler reads as it
// stands, with nothing allocated or locked: a signal may come at any moment.

#include <sys/types.h>

#include <csignal>

namespace arms {

// Installs the handlers. Once, at the start of the tool.
void InstallSignalCleanup();

// While one lives, the signals above wait: something made and then watched
// in its time is either both or neither when a signal comes.
class CleanupSignalsHeld {
public:
    CleanupSignalsHeld();
    ~CleanupSignalsHeld();
    CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
    CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// A file to remove if a signal ends the tool. Returns the watch to hand to
// ForgetFile, or -1 when every slot is taken or the path does not fit.
int WatchFile(const char* path);
void ForgetFile(int watch);

// A folder the tool made, to remove after the files if it is empty by then.
// Folders are removed in the order they were watched: the deepest first.
int WatchFolder(const char* path);
void ForgetFolder(int watch);

// A child to kill (and wait for) before the files are removed.
int WatchChild(pid_t pid);
void ForgetChild(int watch);

} // namespace arms
