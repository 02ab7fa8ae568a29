#pragma once

#include "engine/LineKeys.h"
#include "files/InstanceMessage.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

namespace Tandor {

// An open descriptor, closed when the last copy goes.
using SharedDescriptor = std::shared_ptr<const int>;
SharedDescriptor adoptDescriptor(int descriptor);

// The files of one launch, resolved in the process whose command line named them: a path that
// only means something in this process (/dev/fd/N, /proc/self/..., a pipe of the shell's
// process substitution "<(cmd)") is never handed to another process as a path. What the path
// leads to is either a file with a path of its own, sent as that canonical path, or something
// opened here and passed on as an open descriptor.
struct Launch
{
    // One entry per pane, in order (at most two).
    QList<InstanceMessage::Entry> entries;
    // One per Descriptor entry, in order.
    std::vector<SharedDescriptor> descriptors;
    // --wait.
    bool wait = false;
    // The comparison options (-w, -b, -i, -B): the window compares the files under them.
    KestDiff::LineRules rules;
    // What this process could not take: files it could not open, files beyond the second.
    QStringList problems;

    // Resolves the command line's files in this process. A folder and a file (either order)
    // compare the file with the file of its name in the folder, as diff does.
    static Launch fromArguments(const QStringList &files, bool wait);

    // Whether the launch names two folders, to be compared as trees.
    bool comparesFolders() const;

    // The rules as the instance message names them (InstanceMessage::comparisonOptions), and
    // back.
    static QStringList optionNames(const KestDiff::LineRules &rules);
    static KestDiff::LineRules rulesNamed(const QStringList &options);
};

} // namespace Tandor
