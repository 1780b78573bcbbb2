#pragma once

// Hands memory that the allocator holds free back to the system. After a large library is let go (a reload
// replaces every record), the allocator keeps the freed pages as its own unless asked; resident memory then
// stays at its highest. Where the allocator cannot be asked, nothing happens.
void returnFreeMemoryToSystem();
