// The engine alone on a pair of files under an ignore rule, three ways: the lines compared as
// they are (no rule), compared through their keys (LineKeys made first, A's on a thread of its
// own, as the window once did), and compared under the rule where they lie. The lines are read
// as bytes or, each byte widened to a unit, as UTF-16 text (the window's form for ASCII text).
// For each way: the median over the runs of the wall time and the process's CPU time.
//
//     bench_rules A B [byte|utf16 [RUNS [RULE [WAYS...]]]]
//         RULE: -w -b -i -wi -bi (-w by default)   WAYS: plain keys inplace (all by default)

#include "engine/KestDiff.h"
#include "engine/LineKeys.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Tandor::KestDiff;

namespace {

struct Text
{
    std::string storage;
    std::vector<std::string_view> lines;
};

// The file's lines without their LFs, as bytes or as widened UTF-16 units.
Text readText(const char *path, CodeUnit unit)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Text text;
    if (unit == CodeUnit::Byte) {
        text.storage = bytes;
    } else {
        text.storage.resize(bytes.size() * 2);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const char16_t u = static_cast<unsigned char>(bytes[i]);
            std::memcpy(text.storage.data() + 2 * i, &u, 2);
        }
    }
    const std::size_t width = unit == CodeUnit::Byte ? 1 : 2;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            text.lines.emplace_back(text.storage.data() + start * width, (i - start) * width);
            start = i + 1;
        }
    }
    text.lines.emplace_back(text.storage.data() + start * width, (bytes.size() - start) * width);
    return text;
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double wallMs()
{
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::size_t throughKeys(const Text &a, const Text &b, const LineRules &rules, CodeUnit unit)
{
    std::optional<LineKeys> keysA;
    std::thread makeA([&] {
        keysA.emplace(
            a.lines.size(), [&](std::size_t i) { return a.lines[i]; }, unit, rules);
    });
    const LineKeys keysB(
        b.lines.size(), [&](std::size_t i) { return b.lines[i]; }, unit, rules);
    makeA.join();
    return FindDifferences(keysA->keys(), keysB.keys()).size();
}

LineRules parseRule(const std::string &name)
{
    LineRules rules;
    rules.ignoreAllSpace = name.find('w') != std::string::npos;
    rules.ignoreSpaceChange = name.find('b') != std::string::npos;
    rules.ignoreCase = name.find('i') != std::string::npos;
    return rules;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_rules A B [byte|utf16 [RUNS [RULE [WAYS...]]]]\n");
        return 2;
    }
    const CodeUnit unit =
        argc > 3 && std::string(argv[3]) == "utf16" ? CodeUnit::Utf16 : CodeUnit::Byte;
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;
    const std::string ruleName = argc > 5 ? argv[5] : "-w";
    const LineRules rules = parseRule(ruleName);
    std::vector<std::string> ways(argv + std::min(argc, 6), argv + argc);
    if (ways.empty())
        ways = {"plain", "keys", "inplace"};

    const Text a = readText(argv[1], unit);
    const Text b = readText(argv[2], unit);
    std::printf("%s  %s  %s, %zu and %zu lines, rule %s, %d runs\n", argv[1], argv[2],
                unit == CodeUnit::Byte ? "bytes" : "utf16", a.lines.size(), b.lines.size(),
                ruleName.c_str(), runs);
    std::printf("%-8s %10s %10s %12s\n", "way", "wall ms", "CPU ms", "differences");
    for (const std::string &way : ways) {
        std::vector<double> wall;
        std::vector<double> cpu;
        std::size_t differences = 0;
        for (int r = 0; r < runs; ++r) {
            const double wall0 = wallMs();
            const double cpu0 = cpuMs();
            if (way == "plain")
                differences = FindDifferences(a.lines, b.lines).size();
            else if (way == "keys")
                differences = throughKeys(a, b, rules, unit);
            else
                differences = FindDifferences(a.lines, b.lines, rules, unit).size();
            wall.push_back(wallMs() - wall0);
            cpu.push_back(cpuMs() - cpu0);
        }
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
        std::printf("%-8s %10.0f %10.0f %12zu\n", way.c_str(), wall[wall.size() / 2],
                    cpu[cpu.size() / 2], differences);
        std::fflush(stdout);
    }
    return 0;
}
