#pragma once
// What the binary was built from, for the first line of every run's log.

namespace brawl {

// The commit of the source tree at build time ("cfe0256c1a2b", "-dirty" when it had changes; "unknown"
// without git).
const char* BuildCommit();

}  // namespace brawl
