#pragma once
// Keeps the data folder's changes where they outlive the program. On the desktop the folder is on disk
// and this does nothing; in a browser it is an IndexedDB-backed file system in memory that is written
// back after each change (in the background: nothing here waits inside a frame).
namespace dw {

/// Asks for the data folder's latest changes (a store save, new log lines) to be made durable soon;
/// calls made while a write-back runs are folded into one more write-back after it.
void persistDataFolder();

/// Number of write-backs started so far (0 on the desktop); lets tests and the page tell saves happened.
int dataFolderWriteBacks();

}  // namespace dw
