// Scans two folders with the folder library as the window would (taking the workers' batches
// as they come) and prints how long until the first batch and until every state was known, how
// many batches it took, the tree's size and memory, and the process's peak resident size.
// Usage: bench_folder_scan FOLDER_A FOLDER_B [THREADS]

#include "folders/FolderScan.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace Tandor::Folders;

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_folder_scan FOLDER_A FOLDER_B [THREADS]\n");
        return 2;
    }
    ScanOptions options;
    if (argc > 3)
        options.threads = unsigned(std::atoi(argv[3]));
    const auto start = std::chrono::steady_clock::now();
    const auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    FolderScan scan(argv[1], argv[2], options);
    scan.start();
    double first = -1;
    int batches = 0;
    for (;;) {
        const ScanChanges changes = scan.waitChanges();
        if (first < 0 && !changes.listed.empty())
            first = seconds();
        ++batches;
        if (changes.finished)
            break;
    }
    const double done = seconds();
    const FolderTree &tree = scan.tree();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("first rows %.3f s, every state %.3f s, %d batches, %zu entries, %u differ, "
                "tree %.1f MB (%.0f bytes an entry), peak resident %.1f MB, cpu %.3f s\n",
                first, done, batches, tree.size(), tree.differencesBelow(FolderTree::root()),
                tree.memoryBytes() / 1e6, double(tree.memoryBytes()) / double(tree.size()),
                usage.ru_maxrss / 1e3,
                usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6);
    return scan.isComplete() ? 0 : 1;
}
