#pragma once
// The C library keeps what the program frees inside its heaps for later use, and hands back to
// the system by itself only what lies free at a heap's top. The buffers of one large piece of
// work (the local copy written, the chat list handed to the page) thus stay with the process,
// scattered through the heaps, after they are freed.

namespace zelto::core {

// Hands every heap's whole free pages back to the system, the worker threads' heaps too. Takes
// up to a few milliseconds with a thousand chats; call it after large work, not on a hot path.
void return_free_heap_pages();

}  // namespace zelto::core
