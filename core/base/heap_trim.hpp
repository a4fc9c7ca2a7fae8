#pragma once
// The C library keeps what the program frees inside its heaps for later use, and hands back to
// the system by itself only what lies free at a heap's top. The buffers of one large piece of
// work (the local copy written, the chat list handed to the page) thus stay with the process,
// scattered through the heaps, after they are freed.

namespace zelto::core {

// Hands every heap's whole free pages back to the system, the worker threads' heaps too. Takes
// up to a few milliseconds with a thousand chats; call it after large work, not on a hot path.
void return_free_heap_pages();

// Keeps each large block (from 128 KiB) in a mapping of its own, handed back when it is freed,
// and a heap's free top handed back once it passes 128 KiB. Left to itself, the library raises
// both thresholds to the size of each large block freed (up to 32 MiB and twice that): the next
// copies of the chat list then come from the heaps, and what they leave at a worker thread's heap
// top stays resident, which no trim reaches. Call once, before any thread starts.
void keep_large_blocks_apart();

}  // namespace zelto::core
