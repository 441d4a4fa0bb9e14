// The process's heap as the programs set it up at start-up.
//
// Most of a start's page faults are the heap's: the first search of a form
// keeps thousands of rows in row lists and grids, and every new page of the
// heap costs a fault, which on a virtual machine costs many times what
// writing the page does. The heap is therefore grown once by a reserve that
// the kernel may back with large pages (one fault for 2 MB), and large
// blocks are kept in it rather than each mapped and unmapped on its own.
#pragma once

#include <cstddef>

// Sets the heap up as above; later calls do nothing. The reserve is
// address space, pages are taken as they are first written. Without the C
// library's or the kernel's support, the heap stays as it was.
void AfxPrepareProcessHeap(std::size_t nReserve = std::size_t(64) << 20);
