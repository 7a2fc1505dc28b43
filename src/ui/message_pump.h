// Dispatches every message waiting for the calling thread, for all its
// windows, and returns when the queue is empty.
#pragma once

void PumpMessages();
