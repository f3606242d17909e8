#pragma once

namespace velkor {

// Keeps freed heap memory in the process instead of handing it back to the kernel after every
// large free. Serving an asset allocates its decompressed bytes (up to a few hundred KiB); with
// glibc's defaults each such buffer is mapped fresh and page-faulted in, which measured about
// three times the cost of the Brotli decoding itself. Call once at start-up.
void tuneAllocatorForAssetServing();

// Hands the freed heap kept by the tuning above back to the kernel. Start-up frees tens of MiB
// (the engine's set-up, the first screen's files); call once it is over, when nothing is served.
void releaseFreeHeap();

}  // namespace velkor
