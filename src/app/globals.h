#pragma once

// The program's one global: how many open-document requests of the current batch were given a pane
// (0 to 2). It is also the pane that the next request of the batch fills.
namespace globals {
extern int fCount;
}
