#pragma once

// Hands memory the program no longer uses back to the system, then lets pending window
// messages run. Where the C library offers no such call it only lets the messages run.
void TrimWorkingSet();
