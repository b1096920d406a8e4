// Where Windows and Linux differ at the program's edges: the mode of the standard streams and
// how file names reach the file system.
#ifndef DGSEL_TEXTIO_PLATFORM_H_
#define DGSEL_TEXTIO_PLATFORM_H_

#include <string>

namespace dgsel {

// Puts standard input, output and error in binary mode, so that every byte passes unchanged
// and the program writes its own line ends: on Windows the C library would otherwise add a CR
// to every LF written, eat the CR of a CR LF read and end input at a 0x1A byte. Linux streams
// are bytes already. Call before the first read or write.
void use_binary_console();

// The file system calls below take a name as the bytes typed. On Linux those bytes are the
// path. On Windows they are Shift-JIS (code page 932) and reach the wide API as UTF-16,
// whatever the system code page is. A name that cannot be handed over without naming a
// different path (a NUL byte; on Windows, bytes that are not Shift-JIS text) names nothing.

// True when the name names an existing path (links followed).
bool path_exists(const std::string& name);

// True when writing under one name would replace what the other names: both name one existing
// regular file (links followed: on Linux the same device and inode, on Windows the same volume
// and file index), or both name nothing yet, in one folder (the same folder however each name
// reaches it) under the same last part (on Windows without regard to case, as its file systems
// compare names). A folder, a device or a FIFO is written in place, never replaced, and a name
// in a folder that does not exist cannot be written: such names replace nothing.
bool same_file(const std::string& a, const std::string& b);

// A descriptor open for reading the file from its first byte, or -1 with `reason` set to why
// the file cannot be opened.
int open_for_reading(const std::string& name, std::string& reason);

// A descriptor open for writing a file that is created, or cut to nothing when it exists; or
// -1 with `reason` set to why the file cannot be opened.
int open_for_writing(const std::string& name, std::string& reason);

// Replacing a file whole. A report is written to a new temporary file beside its name and
// renamed over the name only once it is complete, so that a full disk, a failed write or a run
// killed on the way leaves the old file exactly as it was.

// True when `name` is a regular file or names nothing yet: a report of that name is replaced
// whole. A device, a FIFO, a symbolic link or a directory is written in place (or refused, as
// opening it says), and so is a name that ends in a path separator.
bool replaced_whole(const std::string& name);

// A descriptor open for writing a new temporary file beside `name`, its name in `temp`; or -1
// with `reason` set. When `name` exists it must be open to writing (a read-only file stays
// refused, with the reason opening it gives), and the new file takes its permission bits.
// `refused` tells whether the folder refused the new file for permission or as read-only,
// which leaves the name itself possibly open to writing in place.
int open_replacement(const std::string& name, std::string& temp, std::string& reason,
                     bool& refused);

// Makes what was written through `fd` permanent on the disk; false with `reason` set.
bool sync_to_disk(int fd, std::string& reason);

// Renames `temp` over `name`, replacing it, and waits until the rename is on the disk; false
// with `reason` set. `refused` tells whether the system refused the rename for permission (as
// a sticky shared folder does for another user's file).
bool rename_over(const std::string& temp, const std::string& name, std::string& reason,
                 bool& refused);

// Removes the temporary files that replacing `name` left beside it in runs that were killed
// on the way: files named as open_replacement names them, for that name, by a process that no
// longer exists. Nothing else is touched, nor the file of a process still running; a folder
// that cannot be listed or a file that cannot be removed is left as it is.
void remove_stale_temporaries(const std::string& name);

// Removes the file `name`, if it can.
void remove_file(const std::string& name);

}  // namespace dgsel

#endif  // DGSEL_TEXTIO_PLATFORM_H_
