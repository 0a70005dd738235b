#include "tools/signal_cleanup.h"

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

namespace arms {

namespace {

const int Ending[] = {SIGINT, SIGTERM, SIGHUP};

// Slots: a file being written beside its target at a time, and its ffmpeg,
// with room to spare.
constexpr int Slots = 4;

enum : int { Free, Taken, Watched };

struct FileSlot {
    std::atomic<int> state{Free};
    char path[PATH_MAX];
};

struct ChildSlot {
    std::atomic<int> state{Free};
    pid_t pid = 0;
};

FileSlot files[Slots];
// Slots for the folders a gallery makes on the way to its own.
constexpr int FolderSlots = 16;
FileSlot folders[FolderSlots];
ChildSlot children[Slots];

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots");

void endBySignal(int signal)
{
    const int saved = errno;
    // The children first: ffmpeg must not make its file again once removed.
    for (ChildSlot& child : children) {
        if (child.state.load() != Watched)
            continue;
        kill(child.pid, SIGKILL);
        while (waitpid(child.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    for (FileSlot& file : files)
        if (file.state.load() == Watched)
            unlink(file.path);
    for (FileSlot& folder : folders)
        if (folder.state.load() == Watched)
            rmdir(folder.path); // only where left empty

    errno = saved;
    // The handler was installed to run once: the signal, raised again as it
    // returns, ends the tool with its default action.
    raise(signal);
}

template <typename Slot, int Count> Slot* claim(Slot (&slots)[Count], int& index)
{
    for (index = 0; index < Count; ++index) {
        int expected = Free;
        if (slots[index].state.compare_exchange_strong(expected, Taken))
            return &slots[index];
    }
    index = -1;
    return nullptr;
}

} // namespace

void InstallSignalCleanup()
{
    struct sigaction action {};
    action.sa_handler = endBySignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int s : Ending)
        sigaddset(&action.sa_mask, s);
    for (int s : Ending) {
        // One ignored from the start (a background job's SIGINT, nohup's
        // SIGHUP) stays ignored.
        struct sigaction before {};
        if (sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(s, &action, nullptr);
    }
    signal(SIGXFSZ, SIG_IGN);
}

CleanupSignalsHeld::CleanupSignalsHeld()
{
    sigset_t held;
    sigemptyset(&held);
    for (int s : Ending)
        sigaddset(&held, s);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

CleanupSignalsHeld::~CleanupSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

template <int Count> int watchPath(FileSlot (&slots)[Count], const char* path)
{
    if (std::strlen(path) >= PATH_MAX)
        return -1;
    int index = -1;
    FileSlot* slot = claim(slots, index);
    if (slot) {
        std::strcpy(slot->path, path);
        slot->state.store(Watched);
    }
    return index;
}

int WatchFile(const char* path) { return watchPath(files, path); }

void ForgetFile(int watch)
{
    if (watch >= 0)
        files[watch].state.store(Free);
}

int WatchFolder(const char* path) { return watchPath(folders, path); }

void ForgetFolder(int watch)
{
    if (watch >= 0)
        folders[watch].state.store(Free);
}

int WatchChild(pid_t pid)
{
    int index = -1;
    ChildSlot* slot = claim(children, index);
    if (slot) {
        slot->pid = pid;
        slot->state.store(Watched);
    }
    return index;
}

void ForgetChild(int watch)
{
    if (watch >= 0)
        children[watch].state.store(Free);
}

} // namespace arms
