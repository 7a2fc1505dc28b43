// tree_swapper A B STOP SECONDS: swaps the names A and B (renameat2 with
// RENAME_EXCHANGE, atomic) as fast as it can, until the file STOP appears,
// for at most SECONDS; a test helper that turns a directory into a link and back under a running
// extraction. It counts the swaps that took place on stdout.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: tree_swapper A B STOP SECONDS\n");
        return 2;
    }
    const std::time_t end = std::time(nullptr) + std::atoi(argv[4]);
    long swaps = 0;
    while (std::time(nullptr) < end && access(argv[3], F_OK) != 0) {
        // Fails while A is not there yet; then it simply tries again.
        if (syscall(SYS_renameat2, AT_FDCWD, argv[1], AT_FDCWD, argv[2], RENAME_EXCHANGE) == 0)
            ++swaps;
    }
    std::printf("%ld\n", swaps);
    return 0;
}
