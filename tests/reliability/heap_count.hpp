// The heap blocks and bytes the process holds, counted by the global operator new and delete of
// the executable that links heap_count.cpp (the soak): a call that leaks shows as a count that
// grows from one call to the next.
#pragma once

namespace krx::test {

struct HeapUse {
    long blocks = 0;
    long bytes = 0;
};

HeapUse LiveHeap();

}  // namespace krx::test
