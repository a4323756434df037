#pragma once
// The processors this process may run on: its affinity mask, so that a taskset or a container's CPU
// set counts, not the machine's cores.
namespace mura::store {

// At least 1.
unsigned availableProcessors();

}  // namespace mura::store
