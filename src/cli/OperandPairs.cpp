/*
 * Runs one comparison per operand, pairing it with the fixed file, and keeps the highest status; a
 * pair that fails does not stop the later ones.
 */
#include "OperandPairs.h"

#include "FileComparison.h"

#include <algorithm>

namespace Tandor::Cli {

int compareWithEachOperand(const Options &options, std::ostream &out, std::ostream &err)
{
    int worst = kSame;
    bool inputRead = false;
    for (const std::string &operand : options.operands) {
        Options pair = options;
        // Either fromFile or toFile must be set; fromFile wins when both are.
        pair.operands = options.fromFile ? std::vector<std::string>{*options.fromFile, operand}
                                         : std::vector<std::string>{operand, *options.toFile};
        const bool namesInput = pair.operands[0] == "-" || pair.operands[1] == "-";
        int status;
        // With `-` as fromFile and operands a and b, a is compared and b gets the message.
        if (namesInput && inputRead) {
            err << "kestdiff: -: Bad file descriptor\n";
            status = kTrouble;
        } else {
            status = compareFiles(pair, out, err);
        }
        inputRead = inputRead || namesInput;
        worst = std::max(worst, status);
    }
    return worst;
}

} // namespace Tandor::Cli
